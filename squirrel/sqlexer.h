// sqlexer.h — the tokenizer: keywords, operators, numbers, strings, comments; remembers whether a
// newline preceded the current token (newlines end statements).
#pragma once

#include <string>

#include "sqobject.h"

namespace sq {

enum ETok : int {
  TK_EOF = 0,
  // single characters are their own codes
  TK_IDENTIFIER = 256, TK_STRING_LITERAL, TK_INTEGER, TK_FLOAT,
  TK_EQ, TK_NE, TK_LE, TK_GE, TK_AND, TK_OR, TK_NEWSLOT, TK_PLUSEQ, TK_MINUSEQ, TK_MULEQ,
  TK_DIVEQ, TK_MODEQ, TK_PLUSPLUS, TK_MINUSMINUS, TK_SHIFTL, TK_SHIFTR, TK_USHIFTR,
  TK_DOUBLE_COLON, TK_VARPARAMS, TK_ATTR_OPEN, TK_ATTR_CLOSE,
  // keywords
  TK_BREAK, TK_CASE, TK_CATCH, TK_CLASS, TK_CLONE, TK_CONST, TK_CONSTRUCTOR, TK_CONTINUE,
  TK_DEFAULT, TK_DELEGATE, TK_DELETE, TK_DO, TK_ELSE, TK_ENUM, TK_EXTENDS, TK_FALSE, TK_FOR,
  TK_FOREACH, TK_FUNCTION, TK_IF, TK_IN, TK_INSTANCEOF, TK_LOCAL, TK_NULL, TK_PARENT,
  TK_RESUME, TK_RETURN, TK_STATIC, TK_SWITCH, TK_THIS, TK_THROW, TK_TRUE, TK_TRY, TK_TYPEOF,
  TK_VARGC, TK_VARGV, TK_WHILE, TK_YIELD
};

struct SCompileError {
  std::string msg;
  int line;
  int column;
};

class CLexer {
 public:
  CLexer(const char* src, size_t len) : end_(src + len), p_(src) { next(); }
  int lex();          // reads the next token and returns it
  int token = 0;      // current token
  int prevToken = 0;  // token before it
  bool newlineBefore = false;
  std::string svalue;  // identifier or string text
  SQInteger ivalue = 0;
  SQFloat fvalue = 0;
  int line = 1;
  int column = -1;  // columns count from 0 on the first line and from 1 after each newline
  int tokenLine = 1;
  int prevLine = 1;  // line of the previous token
  [[noreturn]] void error(const std::string& msg) const { throw SCompileError{msg, line, column}; }
  static std::string tokenText(int tok);

 private:
  void next() {
    if (p_ < end_) {
      cur_ = (unsigned char)*p_++;
      ++column;
    } else {
      cur_ = -1;
      if (p_ == end_) {
        ++p_;
        ++column;
      }
    }
  }
  int readString(int delim, bool verbatim);
  int readNumber();
  int readIdentifier();
  const char* end_;
  const char* p_;
  int cur_ = 0;
};

}  // namespace sq
