// sqlexer.cpp — tokenizer.
#include "sqlexer.h"

#include <cstdlib>
#include <unordered_map>

namespace sq {

namespace {

// The table serves both directions: readIdentifier looks a spelling up to get its token code, and
// tokenText scans it backwards to turn a code into its spelling. A keyword listed here therefore
// needs no case of its own in tokenText. Matching is by exact case, so "If" is an ordinary
// identifier.
const std::unordered_map<std::string, int>& keywords() {
  static const std::unordered_map<std::string, int> k = {
      {"break", TK_BREAK}, {"case", TK_CASE}, {"catch", TK_CATCH}, {"class", TK_CLASS},
      {"clone", TK_CLONE}, {"const", TK_CONST}, {"constructor", TK_CONSTRUCTOR},
      {"continue", TK_CONTINUE}, {"default", TK_DEFAULT}, {"delegate", TK_DELEGATE},
      {"delete", TK_DELETE}, {"do", TK_DO}, {"else", TK_ELSE}, {"enum", TK_ENUM},
      {"extends", TK_EXTENDS}, {"false", TK_FALSE}, {"for", TK_FOR}, {"foreach", TK_FOREACH},
      {"function", TK_FUNCTION}, {"if", TK_IF}, {"in", TK_IN}, {"instanceof", TK_INSTANCEOF},
      {"local", TK_LOCAL}, {"null", TK_NULL}, {"parent", TK_PARENT}, {"resume", TK_RESUME},
      {"return", TK_RETURN}, {"static", TK_STATIC}, {"switch", TK_SWITCH}, {"this", TK_THIS},
      {"throw", TK_THROW}, {"true", TK_TRUE}, {"try", TK_TRY}, {"typeof", TK_TYPEOF},
      {"vargc", TK_VARGC}, {"vargv", TK_VARGV}, {"while", TK_WHILE}, {"yield", TK_YIELD}};
  return k;
}

bool isHex(int c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Valid only for characters that isHex accepts. Setting bit 0x20 folds upper case onto lower: 'F'
// (0x46) becomes 'f' (0x66), giving 5 + 10 = 15.
int hexVal(int c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

}  // namespace

// Codes are resolved in three stages: the fixed names in the switch, then the keyword table, and
// finally a single character, which is its own code.
std::string CLexer::tokenText(int tok) {
  switch (tok) {
    case TK_IDENTIFIER: return "IDENTIFIER";
    case TK_STRING_LITERAL: return "STRING_LITERAL";
    case TK_INTEGER: return "INTEGER";
    case TK_FLOAT: return "FLOAT";
    case TK_EOF: return "EOF";
    case TK_EQ: return "==";
    case TK_NE: return "!=";
    case TK_LE: return "<=";
    case TK_GE: return ">=";
    case TK_AND: return "&&";
    case TK_OR: return "||";
    case TK_NEWSLOT: return "<-";
    case TK_PLUSEQ: return "+=";
    case TK_MINUSEQ: return "-=";
    case TK_MULEQ: return "*=";
    case TK_DIVEQ: return "/=";
    case TK_MODEQ: return "%=";
    case TK_PLUSPLUS: return "++";
    case TK_MINUSMINUS: return "--";
    case TK_SHIFTL: return "<<";
    case TK_SHIFTR: return ">>";
    case TK_USHIFTR: return ">>>";
    case TK_DOUBLE_COLON: return "::";
    case TK_VARPARAMS: return "...";
    case TK_ATTR_OPEN: return "</";
    case TK_ATTR_CLOSE: return "/>";
    default: break;
  }
  for (const auto& kv : keywords())
    if (kv.second == tok) return kv.first;
  return std::string(1, (char)tok);
}

// Whitespace and comments go round the loop again, while a token leaves it by returning. On return
// cur_ already holds the first character after the token, and the next call starts from there.
int CLexer::lex() {
  // The outgoing token and its line must be saved before anything below overwrites them.
  prevToken = token;
  prevLine = tokenLine;
  newlineBefore = false;
  for (;;) {
    // Set again on each pass, so after skipped blanks and comments it holds the line where the
    // token starts, even if a verbatim string then runs over several lines.
    tokenLine = line;
    switch (cur_) {
      case -1: return token = TK_EOF;
      case '\n':
        ++line;
        // The reset has to come before next(), which increments the column: the first character of
        // the new line gets column 1.
        column = 0;
        newlineBefore = true;
        next();
        continue;
      case ' ':
      case '\t':
      case '\r':
      case '\f':
      case '\v': next(); continue;
      case '/':
        next();
        if (cur_ == '*') {
          next();
          for (;;) {
            if (cur_ == -1) error("missing \"*/\" in comment");
            if (cur_ == '*') {
              next();
              if (cur_ == '/') {
                next();
                break;
              }
              continue;
            }
            if (cur_ == '\n') ++line;  // the column runs on through a comment's lines
            next();
          }
          continue;
        }
        // Stops in front of the newline without consuming it, so the main loop counts the line and
        // sets newlineBefore.
        if (cur_ == '/') {
          while (cur_ != '\n' && cur_ != -1) next();
          continue;
        }
        if (cur_ == '=') {
          next();
          return token = TK_DIVEQ;
        }
        if (cur_ == '>') {
          next();
          return token = TK_ATTR_CLOSE;
        }
        return token = '/';
      case '=':
        next();
        if (cur_ == '=') {
          next();
          return token = TK_EQ;
        }
        return token = '=';
      case '<':
        next();
        if (cur_ == '=') {
          next();
          return token = TK_LE;
        }
        // The longest match wins regardless of meaning: "a<-1" gives TK_NEWSLOT followed by 1, not
        // a comparison with minus one.
        if (cur_ == '-') {
          next();
          return token = TK_NEWSLOT;
        }
        if (cur_ == '<') {
          next();
          return token = TK_SHIFTL;
        }
        if (cur_ == '/') {
          next();
          return token = TK_ATTR_OPEN;
        }
        return token = '<';
      case '>':
        next();
        if (cur_ == '=') {
          next();
          return token = TK_GE;
        }
        if (cur_ == '>') {
          next();
          if (cur_ == '>') {
            next();
            return token = TK_USHIFTR;
          }
          return token = TK_SHIFTR;
        }
        return token = '>';
      case '!':
        next();
        if (cur_ == '=') {
          next();
          return token = TK_NE;
        }
        return token = '!';
      case '@':
        next();
        if (cur_ != '"') error("string expected");
        return token = readString('"', true);
      case '"':
      // The quote character picks the token kind: double quotes give TK_STRING_LITERAL, single
      // quotes give TK_INTEGER with the character's code in ivalue.
      case '\'': return token = readString(cur_, false);
      case '{': case '}': case '(': case ')': case '[': case ']': case ';': case ',': case '?':
      case '^': case '~': {
        // The character is copied first because next() replaces cur_.
        int c = cur_;
        next();
        return token = c;
      }
      case '.':
        next();
        if (cur_ != '.') return token = '.';
        next();
        if (cur_ != '.') error("invalid token '..'");
        next();
        return token = TK_VARPARAMS;
      case '&':
        next();
        if (cur_ == '&') {
          next();
          return token = TK_AND;
        }
        return token = '&';
      case '|':
        next();
        if (cur_ == '|') {
          next();
          return token = TK_OR;
        }
        return token = '|';
      case ':':
        next();
        if (cur_ == ':') {
          next();
          return token = TK_DOUBLE_COLON;
        }
        return token = ':';
      case '*':
        next();
        if (cur_ == '=') {
          next();
          return token = TK_MULEQ;
        }
        return token = '*';
      case '%':
        next();
        if (cur_ == '=') {
          next();
          return token = TK_MODEQ;
        }
        return token = '%';
      case '-':
        next();
        if (cur_ == '=') {
          next();
          return token = TK_MINUSEQ;
        }
        if (cur_ == '-') {
          next();
          return token = TK_MINUSMINUS;
        }
        // A sign never belongs to a number here: "-5" comes out as '-' and then the integer 5.
        return token = '-';
      case '+':
        next();
        if (cur_ == '=') {
          next();
          return token = TK_PLUSEQ;
        }
        if (cur_ == '+') {
          next();
          return token = TK_PLUSPLUS;
        }
        return token = '+';
      default:
        if (cur_ >= '0' && cur_ <= '9') return token = readNumber();
        if ((cur_ >= 'a' && cur_ <= 'z') || (cur_ >= 'A' && cur_ <= 'Z') || cur_ == '_')
          return token = readIdentifier();
        {
          int c = cur_;
          next();
          return token = c;  // unknown character: the parser reports it
        }
    }
  }
}

// The caller has checked that the first character is a letter or underscore, so a leading digit
// can't get in. svalue holds the spelling for keywords too.
int CLexer::readIdentifier() {
  svalue.clear();
  while ((cur_ >= 'a' && cur_ <= 'z') || (cur_ >= 'A' && cur_ <= 'Z') || cur_ == '_' ||
         (cur_ >= '0' && cur_ <= '9')) {
    svalue.push_back((char)cur_);
    next();
  }
  auto it = keywords().find(svalue);
  return it == keywords().end() ? TK_IDENTIFIER : it->second;
}

// Expects cur_ on the opening quote, and leaves it just past the closing one.
int CLexer::readString(int delim, bool verbatim) {
  svalue.clear();
  next();
  for (;;) {
    if (cur_ == -1) error("unfinished string");
    if (cur_ == delim) {
      next();
      // In a verbatim string a doubled quote stands for one quote character: @"a""b" yields a"b.
      // The first quote is already consumed, so a second one directly behind it decides between
      // going on and ending.
      if (verbatim && cur_ == delim) {
        svalue.push_back((char)delim);
        next();
        continue;
      }
      break;
    }
    if (cur_ == '\n') {
      if (!verbatim) error("newline in a constant");
      svalue.push_back('\n');
      ++line;  // the column runs on through a string's lines
      next();
      continue;
    }
    if (cur_ == '\\' && !verbatim) {
      next();
      switch (cur_) {
        case 'x': {
          next();
          if (!isHex(cur_)) error("hexadecimal number expected");
          int v = 0;
          // Takes up to four digits but keeps only the low byte: \x1234 stores 0x34. cur_ is then
          // already past the escape, hence the continue that skips the next() shared by the
          // one-letter escapes.
          for (int n = 0; n < 4 && isHex(cur_); ++n) {
            v = v * 16 + hexVal(cur_);
            next();
          }
          svalue.push_back((char)(unsigned char)(v & 0xFF));
          continue;
        }
        case 't': svalue.push_back('\t'); break;
        case 'a': svalue.push_back('\a'); break;
        case 'b': svalue.push_back('\b'); break;
        case 'n': svalue.push_back('\n'); break;
        case 'r': svalue.push_back('\r'); break;
        case 'v': svalue.push_back('\v'); break;
        case 'f': svalue.push_back('\f'); break;
        case '0': svalue.push_back('\0'); break;
        case '\\': svalue.push_back('\\'); break;
        case '"': svalue.push_back('"'); break;
        case '\'': svalue.push_back('\''); break;
        default: error("unrecognised escaper char");
      }
      next();
      continue;
    }
    svalue.push_back((char)cur_);
    next();
  }
  if (delim == '\'') {
    if (svalue.empty()) error("empty constant");
    if (svalue.size() > 1) error("constant too long");
    // The length is checked after escapes are decoded, so '\n' counts as one character. Going
    // through signed char makes codes above 127 negative: 'a' gives 97, '\xFF' gives -1.
    ivalue = (SQInteger)(signed char)svalue[0];
    return TK_INTEGER;
  }
  return TK_STRING_LITERAL;
}

int CLexer::readNumber() {
  std::string text;
  // A leading zero may start a hex, octal, decimal or float literal, so the digits are collected
  // before the base is settled.
  if (cur_ == '0') {
    text.push_back('0');
    next();
    if (cur_ == 'x' || cur_ == 'X') {
      next();
      uint32_t v = 0;
      int n = 0;
      while (isHex(cur_)) {
        // Eight digits fill the 32 bits of v exactly, so the limit rules out overflow. Leading
        // zeros count towards it.
        if (++n > 8) error("too many digits for an Hex number");
        v = v * 16 + (uint32_t)hexVal(cur_);
        next();
      }
      if (n == 0) error("expected hex digits");
      ivalue = (SQInteger)v;
      return TK_INTEGER;
    }
    bool octal = true;
    std::string digits;
    while (cur_ >= '0' && cur_ <= '9') {
      // One digit above 7 turns the whole literal into decimal: 017 is 1 * 8 + 7 = 15, but 019 is
      // 19. A lone 0 leaves digits empty and yields 0.
      if (cur_ > '7') octal = false;
      digits.push_back((char)cur_);
      next();
    }
    if (cur_ != '.' && cur_ != 'e' && cur_ != 'E') {
      uint32_t v = 0;
      for (char c : digits) v = v * (octal ? 8u : 10u) + (uint32_t)(c - '0');
      ivalue = (SQInteger)v;
      return TK_INTEGER;
    }
    // A dot or exponent follows, so the literal is a float and its digits are read as decimal:
    // 010.5 is 10.5, not 8.5.
    text += digits;
  }
  while (cur_ >= '0' && cur_ <= '9') {
    text.push_back((char)cur_);
    next();
  }
  bool isFloat = false;
  if (cur_ == '.') {
    isFloat = true;
    text.push_back('.');
    next();
    while (cur_ >= '0' && cur_ <= '9') {
      text.push_back((char)cur_);
      next();
    }
  }
  if (cur_ == 'e' || cur_ == 'E') {
    isFloat = true;
    text.push_back('e');
    next();
    if (cur_ == '+' || cur_ == '-') {
      text.push_back((char)cur_);
      next();
    }
    // An exponent mark commits to a float, so "1e" or "1e+" is an error, whereas "1." with nothing
    // after the dot is accepted.
    if (!(cur_ >= '0' && cur_ <= '9')) error("exponent expected");
    while (cur_ >= '0' && cur_ <= '9') {
      text.push_back((char)cur_);
      next();
    }
  }
  if (isFloat) {
    fvalue = std::strtof(text.c_str(), nullptr);
    return TK_FLOAT;
  }
  // Unsigned arithmetic makes an oversized literal wrap modulo 2^32 without an error: 4294967296
  // becomes 0.
  uint32_t v = 0;
  for (char c : text) v = v * 10u + (uint32_t)(c - '0');
  ivalue = (SQInteger)v;
  return TK_INTEGER;
}

}  // namespace sq
