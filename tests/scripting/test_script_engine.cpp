// The script engine over a null-driver device: the vector3d class, the error reports and their
// texts, print output, calling by name, the argument bridge, and the engine-side qsb functions
// with good and bad arguments (counts, types, foreign and removed nodes, NaN, long strings).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CLogRecorder.h"
#include "COrvelAnimatedMeshSceneNode.h"
#include "COrvelMeshSceneNode.h"
#include "CSkinnedMesh.h"
#include "CSquirrelScriptEngine.h"
#include "IAttributes.h"
#include "ILightSceneNode.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "KrellixDevice.h"
#include "SMesh.h"
#include "SelectorTestKit.h"
#include "SEvent.h"

using namespace krx;

namespace {

// Drives the script engine from C++ by running small script texts and comparing what they log with
// the expected lines. The fixture builds a fresh device and engine for each test and routes the
// device's events into Log, so script output, engine messages and error reports arrive in one
// ordered list. Most checks go through value(), which wraps an expression in a print statement, or
// run(), which returns everything logged by one script. Names that must outlive one run are
// created with `<-`, since a local ends with its script. Effects on nodes are also checked
// directly in C++.
class ScriptEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDeviceParameters parameters;
        parameters.DriverType = video::EDT_NULL;
        parameters.EventReceiver = &Log;
        // adopt takes over the reference that createDevice returns, so no extra release is needed.
        Device = RefPtr<KrellixDevice>::adopt(createDevice(parameters));
        // A fatal failure in SetUp makes the framework skip the test body, so tests can use
        // Device, Engine and Manager without checking them.
        ASSERT_TRUE(Device);
        Engine = RefPtr<CSquirrelScriptEngine>::adopt(new CSquirrelScriptEngine(Device.get(), nullptr, true, true));
        Manager = Device->getSceneManager();
        // Drops whatever creating the device and engine logged, so a test that reads Log directly
        // starts from an empty list.
        Log.Logs.clear();
    }

    // Runs text and returns the lines it logged.
    std::vector<std::string> run(const std::string& text, bool* ok = nullptr) {
        // Clearing first means the result holds only this script's lines. It also means a later
        // logged() cannot see messages from before the latest run.
        Log.Logs.clear();
        const bool result = Engine->executeText(text.c_str());
        if (ok)
            *ok = result;
        return Log.Logs;
    }

    // The single line printed by `print(expression)`.
    std::string value(const std::string& expression) {
        // Exactly one line is expected. If the expression also logs an error, the result is a text
        // such as "<2 lines>", which fails the comparison and shows the count, so a matching value
        // also proves that no message was logged.
        const std::vector<std::string> lines = run(shown(expression));
        return lines.size() == 1 ? lines[0] : "<" + std::to_string(lines.size()) + " lines>";
    }

    // A statement printing expression's value ("null" for null).
    static std::string shown(const std::string& expression) {
        // Storing the value in a local first evaluates the expression once, though it is used
        // twice. The expression must not end in a semicolon; longer code goes into a function
        // called on the spot.
        return "local shownValue = " + expression + "; print(shownValue == null ? \"null\" : shownValue);";
    }

    // Searches the recorded lines for a piece of text, for messages whose position in the log
    // doesn't matter.
    bool logged(const std::string& text) const { return Log.logged(text); }

    // Must stay declared before Device and Engine: members are destroyed in reverse order, so the
    // recorder outlives both objects that may still report to it.
    CLogRecorder Log;
    RefPtr<KrellixDevice> Device;
    RefPtr<CSquirrelScriptEngine> Engine;
    // Borrowed from Device and valid only as long as it; it is never released here.
    scene::ISceneManager* Manager = nullptr;
};

} // namespace

TEST_F(ScriptEngineTest, VectorClassOperators) {
    // Fewer than three arguments give the zero vector instead of a partly filled one, and a fourth
    // is ignored. Components keep their script type, so integers print without a fraction and
    // typeof reports integer.
    const struct {
        const char* Expression;
        const char* Expected;
    } cases[] = {
        {"vector3d(1, 2, 3)", "(1, 2, 3)"},
        {"vector3d(1, 2)", "(0, 0, 0)"},
        {"vector3d()", "(0, 0, 0)"},
        {"vector3d(1, 2, 3, 4)", "(1, 2, 3)"},
        {"vector3d(1, 2, 3) + vector3d(10, 20, 30)", "(11, 22, 33)"},
        {"vector3d(1, 2, 3) - vector3d(10, 20, 30)", "(-9, -18, -27)"},
        {"vector3d(3, 4, 0).getLength()", "5"},
        {"vector3d(0, 0, 0).getLength()", "0"},
        {"typeof vector3d(1, 2, 3).x", "integer"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value(c.Expression), c.Expected) << c.Expression;

    // Normalizing rounds, so the length is compared within 0.0001 instead of exactly. The function
    // wrapper makes the three statements a single expression for value().
    EXPECT_EQ(value("(function() { local v = vector3d(1, 2, 3); v.normalize(); "
                    "return ::fabs(v.getLength() - 1.0) < 0.0001; })()"),
              "true");
    // A vector of length 0 has no direction; it must stay zero instead of being divided by its
    // length.
    EXPECT_EQ(value("(function() { local v = vector3d(); v.normalize(); return v; })()"), "(0, 0, 0)");
}

TEST_F(ScriptEngineTest, ErrorReportsAndTheirTexts) {
    // Starts as true so that the check below proves run() really stored a failure.
    bool ok = true;
    std::vector<std::string> lines = run("local a = ;", &ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(lines.size(), 2u);
    // rfind with position 0 is a prefix test. The line number is fixed, but the column is left
    // open so that the test doesn't depend on where the compiler notices the error.
    EXPECT_EQ(lines[0].rfind("script line = (1) column = (", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(") : error "), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "Script compilation failed");

    // This text compiles, so the failure comes at run time: the function is defined on the first
    // line before the second one throws.
    lines = run("function before() { return 7; }\nthrow \"boom\";", &ok);
    EXPECT_FALSE(ok);
    ASSERT_FALSE(lines.empty());
    // The line break at the front belongs to the logged message itself.
    EXPECT_EQ(lines[0], "\nAN ERROR HAS OCCURED [boom]");
    EXPECT_TRUE(logged("CALLSTACK"));
    EXPECT_TRUE(logged("LOCALS"));
    // The closing summary comes after the call stack and the locals, and differs from the text
    // used for a compile error.
    EXPECT_EQ(lines.back(), "Script execution failed");
    // What ran before the error stays defined.
    EXPECT_EQ(value("before()"), "7");

    // Only a thrown string supplies the text in the brackets; a number such as 12 is reported as
    // unknown.
    lines = run("throw 12;", &ok);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "\nAN ERROR HAS OCCURED [unknown]");

    // The VM stays usable, and a compile check alone runs nothing.
    EXPECT_FALSE(Engine->compileText("}", "check"));
    EXPECT_TRUE(Engine->compileText("print(\"not run\");", "check"));
    EXPECT_FALSE(logged("not run"));
    EXPECT_EQ(value("1 + 1"), "2");
}

TEST_F(ScriptEngineTest, PrintDropsOneTrailingNewlineAndEchoes) {
    std::vector<std::string> echoed;
    // The callback refers to a local vector, so nothing may print through this engine after the
    // test body has ended.
    Engine->setOutputEcho([&](const c8* line) { echoed.push_back(line); });
    // The doubled backslash leaves the escape for the script compiler, so the script prints a real
    // newline, which is then removed.
    EXPECT_EQ(run("print(\"one\\n\");"), std::vector<std::string>{"one"});
    // Two newlines go in and one stays: only the last is removed, not all trailing white space.
    EXPECT_EQ(run("print(\"two\\n\\n\");"), std::vector<std::string>{"two\n"});
    EXPECT_EQ(run("print(\"\");"), std::vector<std::string>{""});
    // Output longer than the print buffer is cut, not overrun.
    const std::vector<std::string> lines = run("local s = \"\"; for (local i = 0; i < 5000; i++) s += \"x\"; print(s);");
    ASSERT_EQ(lines.size(), 1u);
    // Of the 5000 characters, 2047 are kept, still as a single log line.
    EXPECT_EQ(lines[0].size(), 2047u);
    // The echo runs once for each of the four prints above, including the shortened one, and gets
    // the text after the trailing newline is gone.
    EXPECT_EQ(echoed.size(), 4u);
    EXPECT_EQ(echoed[0], "one");
}

TEST_F(ScriptEngineTest, CallingByName) {
    // The array and both functions live in the root table, where the calls from C++ below and the
    // later value() can find them.
    run("calls <- []; function onKey(k) { calls.append(k); } function onFrame() { calls.append(\"f\"); }");
    // The stack height is the reference for the checks below. A call that left values behind would
    // let the stack grow with every event sent to the script.
    const SQInteger top = sq_gettop(Engine->getVM());
    EXPECT_TRUE(Engine->callFunctionWithInt("onKey", 65));
    EXPECT_TRUE(Engine->callFunction("onFrame"));
    // A script need not define every handler, so a missing one is answered with false and must not
    // disturb the stack.
    EXPECT_FALSE(Engine->callFunction("neverDefined"));
    EXPECT_FALSE(Engine->callFunctionWithInt("neverDefined", 1));
    EXPECT_FALSE(Engine->callFunction(""));
    EXPECT_EQ(sq_gettop(Engine->getVM()), top);
    // Two entries prove that each handler ran once: 65 is the integer passed to onKey, and "f"
    // comes from onFrame, which takes no argument.
    EXPECT_EQ(value("calls.len() + \" \" + calls[0] + \" \" + calls[1]"), "2 65 f");

    // A handler that throws reports the error and leaves the stack as it was.
    run("function bad(k) { throw \"bad key \" + k; }");
    // The next call goes straight to the engine instead of through run(), so the log has to be
    // cleared by hand.
    Log.Logs.clear();
    EXPECT_FALSE(Engine->callFunctionWithInt("bad", 3));
    EXPECT_TRUE(logged("AN ERROR HAS OCCURED [bad key 3]"));
    EXPECT_EQ(sq_gettop(Engine->getVM()), top);
}

TEST_F(ScriptEngineTest, RunawayScriptIsStopped) {
    SScriptEngineOptions options;
    // Small enough for an endless loop to reach it quickly, yet ample for the short scripts used
    // here.
    options.InstructionBudget = 100000;
    // The new engine is built before the assignment releases the old one, so both exist on the
    // same device for a moment.
    Engine = RefPtr<CSquirrelScriptEngine>::adopt(new CSquirrelScriptEngine(Device.get(), nullptr, true, true, options));
    bool ok = true;
    run("while (true) {}", &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(logged("instruction budget exceeded"));
    run("function spin() { while (true) {} }");
    // The limit also holds for functions called by name, not just for script text; the stopped
    // call returns false.
    EXPECT_FALSE(Engine->callFunction("spin"));
    // Two runs have used up their budget by now, so this passes only if a new run starts with a
    // fresh one.
    EXPECT_EQ(value("\"still running\""), "still running");
}

namespace {

// Keeps the attribute set of its last call.
RefPtr<io::IAttributes> LastArguments;

// Native function called by scripts as capture(). It stores its arguments as an attribute set for
// the test to inspect and returns 0, which means no result, so the script sees null.
SQInteger captureArguments(HSQUIRRELVM vm) {
    // A native function is a plain function pointer without an object, so the engine has to be
    // found through the VM.
    CSquirrelScriptEngine* engine = CSquirrelScriptEngine::fromVM(vm);
    // Replaces and releases the set of the previous call. adopt takes over the returned reference.
    LastArguments = RefPtr<io::IAttributes>::adopt(engine->getCallParameters(vm));
    engine->endCall();
    return 0;
}

} // namespace

TEST_F(ScriptEngineTest, ArgumentBridge) {
    Engine->registerFunction(captureArguments, "capture");
    // One argument of each kind, including a vector whose third component is a string and three
    // kinds that have no attribute type of their own.
    run("capture(7, 2.5, true, \"text\", qsbGetRootSceneNode(), vector3d(1, 2.5, \"x\"), [1], {}, null);");
    ASSERT_TRUE(LastArguments);
    io::IAttributes* a = LastArguments.get();
    // Every argument gets its own slot in call order, even those that can't be converted, so the
    // indices below match the argument positions.
    ASSERT_EQ(a->getAttributeCount(), 9);
    EXPECT_EQ(a->getAttributeType(0), io::EAT_INT);
    EXPECT_EQ(a->getAsInt(0), 7);
    EXPECT_EQ(a->getAttributeType(1), io::EAT_FLOAT);
    EXPECT_FLOAT_EQ(a->getAsFloat(1), 2.5f);
    EXPECT_EQ(a->getAttributeType(2), io::EAT_BOOL);
    EXPECT_EQ(a->getAttributeType(3), io::EAT_STRING);
    EXPECT_EQ(std::string(a->getAsString(3).charData()), "text");
    EXPECT_EQ(a->getAttributeType(4), io::EAT_USER_POINTER);
    // Nodes cross the bridge as plain pointers, which is why functions receiving one have to check
    // that it belongs to the scene.
    EXPECT_EQ(a->getAsUserPointer(4), Manager->getRootSceneNode());
    EXPECT_EQ(a->getAttributeType(5), io::EAT_VECTOR3D);
    // The string component can't be read as a number and becomes 0, while the other two keep their
    // values.
    EXPECT_EQ(a->getAsVector3d(5), core::vector3df(1, 2.5f, 0));
    // The array, the table and null arrive as integer 0. They hold their place, so arguments after
    // them would not shift.
    for (s32 i = 6; i < 9; ++i) {
        EXPECT_EQ(a->getAttributeType(i), io::EAT_INT) << i;
        EXPECT_EQ(a->getAsInt(i), 0) << i;
    }
    // Another class's instance is not a vector.
    run("class other { x = 1; y = 2; z = 3; } capture(other());");
    ASSERT_EQ(LastArguments->getAttributeCount(), 1);
    EXPECT_EQ(LastArguments->getAttributeType(0), io::EAT_INT);

    // Inside a method `this` is the instance, and in a coroutine the call runs on another VM:
    // the arguments are the same, results come back, output is logged.
    const struct {
        const char* Script;
    } callers[] = {
        {"class caller { function go() { return capture(7, \"text\"); } } caller().go();"},
        {"local t = newthread(function() { print(qsbGetSceneNodeChildCount(qsbGetRootSceneNode())); "
         "suspend(0); return capture(7, \"text\"); }); t.call(); t.wakeup();"},
        {"capture.call(vector3d(), 7, \"text\");"},
    };
    for (const auto& c : callers) {
        // Without the reset, a script that never reached capture would pass with the set left by
        // the one before it.
        LastArguments.reset();
        const std::vector<std::string> lines = run(c.Script);
        ASSERT_TRUE(LastArguments) << c.Script;
        ASSERT_EQ(LastArguments->getAttributeCount(), 2) << c.Script;
        EXPECT_EQ(LastArguments->getAsInt(0), 7) << c.Script;
        EXPECT_EQ(std::string(LastArguments->getAsString(1).charData()), "text") << c.Script;
        // The coroutine prints a child count, so the log need not be empty; only error reports
        // count as failures.
        for (const std::string& line : lines)
            EXPECT_EQ(line.find("ERROR"), std::string::npos) << c.Script << ": " << line;
    }
    // Checks the way back: a value returned by a native function inside a coroutine must land on
    // that coroutine's stack.
    EXPECT_EQ(value("(function() { local t = newthread(function() { return qsbGetRootSceneNode() != null; }); "
                    "return t.call(); })()"),
              "true");
    EXPECT_EQ(value("(class { function f() { return qsbGetSceneNodeChildCount(qsbGetRootSceneNode()); } })().f()"),
              std::to_string(Manager->getRootSceneNode()->getChildren().size()));
    // The variable has file scope, so its set would otherwise outlive this test's device and the
    // node pointer stored in it.
    LastArguments.reset();
}

TEST_F(ScriptEngineTest, NodesByNameChildrenAndProperties) {
    scene::ISceneNode* parent = Manager->addEmptySceneNode();
    parent->setName("parent");
    scene::ISceneNode* child = Manager->addEmptySceneNode(parent);
    child->setName("child");

    EXPECT_EQ(value("qsbGetSceneNodeFromName(\"child\") != null"), "true");
    // An unknown name is an ordinary answer, not an error: value() returns "null" only when no
    // message was logged beside it.
    EXPECT_EQ(value("qsbGetSceneNodeFromName(\"nobody\")"), "null");
    EXPECT_EQ(value("qsbGetSceneNodeFromName()"), "null");
    EXPECT_EQ(value("qsbGetSceneNodeChildCount(qsbGetSceneNodeFromName(\"parent\"))"), "1");
    // Two separate lookups of the same node compare equal, so scripts can use == to test for
    // identity.
    EXPECT_EQ(value("qsbGetChildSceneNode(qsbGetSceneNodeFromName(\"parent\"), 0) == "
                    "qsbGetSceneNodeFromName(\"child\")"),
              "true");
    EXPECT_EQ(value("qsbGetRootSceneNode() != null"), "true");

    // A vector property accepts three numbers or one vector3d, and a bool accepts the text
    // "false". The rename comes before the rotation to show that the handle doesn't depend on the
    // name.
    run("local n = qsbGetSceneNodeFromName(\"child\");"
        "qsbSetSceneNodeProperty(n, \"Position\", 1, 2, 3);"
        "qsbSetSceneNodeProperty(n, \"Visible\", \"false\");"
        "qsbSetSceneNodeProperty(n, \"Name\", \"renamed\");"
        "qsbSetSceneNodeProperty(n, \"Rotation\", vector3d(0, 90, 0));");
    EXPECT_EQ(child->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_FALSE(child->isVisible());
    EXPECT_EQ(std::string(child->getName()), "renamed");
    EXPECT_EQ(child->getRotation(), core::vector3df(0, 90, 0));
    // The first log line is read only when the check fails, and the list then has at least one
    // entry.
    EXPECT_TRUE(Log.Logs.empty()) << Log.Logs[0];

    EXPECT_EQ(value("qsbGetSceneNodeProperty(qsbGetSceneNodeFromName(\"renamed\"), \"Position\")"), "(1, 2, 3)");
    // The position was set from integers but comes back as floats, unlike a vector3d that the
    // script built itself.
    EXPECT_EQ(value("typeof qsbGetSceneNodeProperty(qsbGetSceneNodeFromName(\"renamed\"), \"Position\").x"), "float");
    EXPECT_EQ(value("qsbGetSceneNodeProperty(qsbGetSceneNodeFromName(\"renamed\"), \"Visible\")"), "false");
    EXPECT_EQ(value("qsbGetSceneNodeProperty(qsbGetSceneNodeFromName(\"renamed\"), \"Name\")"), "renamed");

    run("qsbSetSceneNodePositionWithoutCollision(qsbGetSceneNodeFromName(\"renamed\"), 4, 5, 6);");
    EXPECT_EQ(child->getPosition(), core::vector3df(4, 5, 6));
    // The world position is current right after the call, without a frame in between. It equals
    // the relative one because the parent sits at the origin.
    EXPECT_EQ(child->getWorldPosition(), core::vector3df(4, 5, 6));

    run("qsbRemoveSceneNode(qsbGetSceneNodeFromName(\"renamed\"));");
    // The check uses the parent, because child may no longer be touched after its removal.
    EXPECT_EQ(parent->getChildren().size(), 0u);
}

TEST_F(ScriptEngineTest, MisuseIsLoggedAndAnswered) {
    scene::ISceneNode* node = Manager->addEmptySceneNode();
    node->setName("n");
    // Each case below runs as a script of its own, so the handle has to be a global slot.
    run("n <- qsbGetSceneNodeFromName(\"n\");");
    const std::string longName(100000, 'q');
    // Each bad call logs a message and still returns a value: 0 from the counts, false from the
    // property reads and the texture load, null from the rest. The node has no children, so its
    // child count used as an index is already one past the end.
    const struct {
        std::string Call;
        const char* Result;
        const char* Message;
    } cases[] = {
        {"qsbSetSceneNodeProperty(n, \"Position\")", "null", "Could not set property, wrong amount of parameters."},
        {"qsbSetSceneNodeProperty(null, \"Position\", 1)", "null",
         "Could not set property, provided scene node is invalid."},
        {"qsbSetSceneNodeProperty(12345, \"Position\", 1)", "null",
         "Could not set property, provided scene node is invalid."},
        {"qsbSetSceneNodeProperty(n, \"Nope\", 1)", "null", "Property does not exist: Nope"},
        {"qsbSetSceneNodeProperty(n, \"" + longName + "\", 1)", "null", "Property does not exist: qqqq"},
        {"qsbSetSceneNodeProperty(n, \"Position\", 0.0/0.0, 1, 1)", "null",
         "Could not set property, the value is not a finite number."},
        {"qsbGetSceneNodeProperty(n)", "false", "Could get property, wrong amount of parameters."},
        {"qsbGetSceneNodeProperty(vector3d(), \"Name\")", "false",
         "Could not get property, provided scene node is invalid."},
        {"qsbGetSceneNodeProperty(n, \"\")", "false", "Property does not exist: "},
        {"qsbGetSceneNodeChildCount()", "0", "Could not get child count, wrong amount of parameters."},
        {"qsbGetSceneNodeChildCount(\"n\")", "0", "Could not get child count, provided scene node is invalid."},
        {"qsbGetChildSceneNode(n)", "null", "Could not get child, wrong amount of parameters."},
        {"qsbGetChildSceneNode(true, 0)", "null", "Could not get child, provided scene node is invalid."},
        {"qsbGetChildSceneNode(n, qsbGetSceneNodeChildCount(n))", "null",
         "Could not get child, provided index is invalid."},
        {"qsbGetChildSceneNode(n, -1)", "null", "Could not get child, provided index is invalid."},
        {"qsbGetChildSceneNode(n, 1e30)", "null", "Could not get child, provided index is invalid."},
        {"qsbRemoveSceneNode()", "null", "Could not remove node, wrong amount of parameters."},
        {"qsbRemoveSceneNode(null)", "null", "Could not remove node, provided scene node is invalid."},
        {"qsbLoadTexture()", "false", "Could not load texture, wrong amount of parameters."},
        {"qsbGetSceneNodeMaterialCount(1, 2)", "0", "Could not get material count, wrong amount of parameters."},
        {"qsbGetSceneNodeMaterialCount(null)", "0", "Could not get material count, provided scene node is invalid."},
        {"qsbGetSceneNodeMaterialProperty(n, 0)", "false",
         "Could not get material property, wrong amount of parameters."},
        {"qsbGetSceneNodeMaterialProperty(null, 0, \"Type\")", "false",
         "Could not get material property, provided scene node is invalid."},
        {"qsbGetSceneNodeMaterialProperty(n, 0, \"Type\")", "false",
         "Could not get material property, invalid material index."},
        {"qsbSetSceneNodeMaterialProperty(n, 0, \"Type\")", "null",
         "Could not set material property, wrong amount of parameters."},
        {"qsbSetSceneNodeMaterialProperty({}, 0, \"Type\", 1)", "null",
         "Could not set material property, provided scene node is invalid."},
        {"qsbSetSceneNodeMaterialProperty(n, -1, \"Type\", 1)", "null",
         "Could not set material property, invalid material index."},
        {"qsbPlaySound()", "null", "Could not play sound, wrong amount of parameters"},
        {"qsbGetSceneNodeType()", "null", "Could not get scene node type, wrong amount of parameters."},
        {"qsbGetSceneNodeType(0)", "null", "Could not get scene node type, provided scene node is invalid."},
        {"qsbSetWorkingDirectory()", "null", "Could not set working directory, wrong amount of parameters."},
        {"qsbSetWorkingDirectory(\"/no/such/folder\")", "null", "Could not set working directory to: /no/such/folder"},
        {"qsbSetSceneNodePositionWithoutCollision(n, 1, 2)", "null",
         "Could not set property, wrong amount of parameters."},
        {"qsbSetSceneNodePositionWithoutCollision(null, 1, 2, 3)", "null",
         "Could not set property, provided scene node is invalid."},
        {"qsbSetSceneNodePositionWithoutCollision(n, 1e39, 2, 3)", "null",
         "Could not set property, the value is not a finite number."},
        {"qsbSetSceneNodeAnimation(n)", "null", "Could not set animation, wrong amount of parameters."},
        {"qsbSetSceneNodeAnimationLoop(null, true)", "null", "Could not set animation, provided scene node is invalid."},
        {"qsbSetSceneNodeAnimationSpeed(n, 1, 2)", "null", "Could not set animation, wrong amount of parameters."},
    };
    for (const auto& c : cases) {
        Log.Logs.clear();
        const std::vector<std::string> lines = run(shown(c.Call));
        // One line is the message and the other the printed result, in that order. Cutting the
        // call to 80 characters keeps the very long name out of the failure output.
        ASSERT_EQ(lines.size(), 2u) << c.Call.substr(0, 80);
        // Only the beginning is compared, so the long name can be checked by its first letters
        // without fixing how much of it is logged.
        EXPECT_EQ(lines[0].substr(0, std::string(c.Message).size()), c.Message) << c.Call.substr(0, 80);
        EXPECT_EQ(lines[1], c.Result) << c.Call.substr(0, 80);
    }
    // The refused values, not a number and 1e39, which exceeds the range of a 32-bit float, must
    // not have reached the node in part.
    EXPECT_EQ(node->getPosition(), core::vector3df(0, 0, 0));
    // Valid calls with no effect need no message.
    EXPECT_EQ(value("qsbSetSceneNodeAnimation(n, \"All\")"), "null");
    EXPECT_EQ(value("qsbLoadTexture(\"\")"), "false");
}

TEST_F(ScriptEngineTest, NodesOfAnotherSceneOrRemovedAreInvalid) {
    // The copy is a separate scene that belongs to the test and is released when this variable
    // goes out of scope.
    RefPtr<scene::ISceneManager> other = RefPtr<scene::ISceneManager>::adopt(Manager->createSceneManagerCopy());
    scene::ISceneNode* there = other->addEmptySceneNode();
    there->setName("there");
    Engine->setSceneManager(other.get());
    run("there <- qsbGetSceneNodeFromName(\"there\");");
    EXPECT_EQ(value("there != null"), "true");
    // The node is still alive at this point, but it belongs to the other scene, and node arguments
    // are checked against the current one.
    Engine->setSceneManager(Manager);
    EXPECT_EQ(run(shown("qsbGetSceneNodeChildCount(there)")),
              (std::vector<std::string>{"Could not get child count, provided scene node is invalid.", "0"}));

    // The other scene has to be current again, or the removal would be refused as well.
    Engine->setSceneManager(other.get());
    run("qsbRemoveSceneNode(there);");
    // The pointer now names freed memory: it is compared, never followed.
    EXPECT_EQ(run(shown("qsbGetSceneNodeProperty(there, \"Name\")")),
              (std::vector<std::string>{"Could not get property, provided scene node is invalid.", "false"}));
    // Null selects the device's own scene manager. It also takes the engine off the other scene
    // before that one is released at the end of the test.
    Engine->setSceneManager(nullptr);
    EXPECT_EQ(Engine->getSceneManager(), Manager);
}

TEST_F(ScriptEngineTest, MaterialsAndTypes) {
    RefPtr<scene::SMesh> mesh = RefPtr<scene::SMesh>::adopt(cplayer_test::createGridMesh(1));
    auto* node = new scene::COrvelMeshSceneNode(mesh.get(), Manager->getRootSceneNode(), Manager);
    node->setName("mesh");
    // The parent keeps the node alive from here on, so the plain pointer remains usable below.
    node->releaseReference();
    scene::ISceneNode* light = Manager->addLightSceneNode();
    light->setName("light");

    // A mesh node of this kind has no type name for scripts, whereas the light has one. Neither
    // call logs anything.
    EXPECT_EQ(value("qsbGetSceneNodeType(qsbGetSceneNodeFromName(\"mesh\"))"), "null");
    EXPECT_EQ(value("qsbGetSceneNodeType(qsbGetSceneNodeFromName(\"light\"))"), "light");
    EXPECT_EQ(value("qsbGetSceneNodeMaterialCount(qsbGetSceneNodeFromName(\"light\"))"), "0");

    run("m <- qsbGetSceneNodeFromName(\"mesh\");");
    EXPECT_EQ(value("qsbGetSceneNodeMaterialCount(m)"), "1");
    EXPECT_EQ(value("qsbGetSceneNodeMaterialProperty(m, 0, \"Lighting\")"), "true");
    // The material type is handed to scripts as a name, not as a number.
    EXPECT_EQ(value("qsbGetSceneNodeMaterialProperty(m, 0, \"Type\")"), "solid");
    EXPECT_EQ(value("typeof qsbGetSceneNodeMaterialProperty(m, 0, \"Shininess\")"), "float");
    // Colors reach the script as a vector3d.
    EXPECT_EQ(value("qsbGetSceneNodeMaterialProperty(m, 0, \"Diffuse\") instanceof vector3d"), "true");
    run("qsbSetSceneNodeMaterialProperty(m, 0, \"Lighting\", false);"
        "qsbSetSceneNodeMaterialProperty(m, 0, \"Wireframe\", \"true\");"
        "qsbSetSceneNodeMaterialProperty(m, 0, \"Shininess\", 7.5);");
    // Read from the node itself, so the writes are proved without relying on the script's own
    // getter.
    EXPECT_FALSE(node->getMaterial(0).Lighting);
    EXPECT_TRUE(node->getMaterial(0).Wireframe);
    EXPECT_FLOAT_EQ(node->getMaterial(0).Shininess, 7.5f);
    EXPECT_EQ(value("qsbGetSceneNodeMaterialProperty(m, 0, \"Lighting\")"), "false");
    // With one material, index 1 is the first one out of range.
    EXPECT_EQ(run(shown("qsbGetSceneNodeMaterialProperty(m, 1, \"Lighting\")")),
              (std::vector<std::string>{"Could not get material property, invalid material index.", "false"}));
    EXPECT_EQ(run(shown("qsbGetSceneNodeMaterialProperty(m, 0, \"NoSuch\")")),
              (std::vector<std::string>{"Property does not exist: NoSuch", "false"}));
}

TEST_F(ScriptEngineTest, AnimatedMeshNodes) {
    RefPtr<scene::CSkinnedMesh> mesh = RefPtr<scene::CSkinnedMesh>::adopt(new scene::CSkinnedMesh());
    scene::ISkinnedMesh::SJoint* joint = mesh->createJoint();
    joint->Name = "root";
    // The keys at frames 0 and 20 give the animation its length, which leaves room behind the
    // range that ends at 10.
    for (f32 frame : {0.0f, 20.0f})
        mesh->createPositionKey(joint)->frame = frame;
    scene::ISkinnedMesh::SNamedAnimationRange walk;
    walk.Name = "walk";
    walk.Begin = 5;
    walk.End = 10;
    walk.Speed = 25.0f; // frames per second
    mesh->addNamedAnimationRange(walk);
    // Comes after the keys and the named range are in place and before a node uses the mesh.
    mesh->finalize();
    auto* node = new scene::COrvelAnimatedMeshSceneNode(mesh.get(), Manager->getRootSceneNode(), Manager);
    node->setName("walker");
    node->releaseReference();
    // Frames count from 0, so the last one is the frame count minus one.
    const s32 last = static_cast<s32>(mesh->getFrameCount()) - 1;
    // If the animation ended at 10, "All" and "walk" would share an end frame and the checks below
    // could not tell them apart.
    ASSERT_GT(last, 10);

    run("w <- qsbGetSceneNodeFromName(\"walker\"); qsbSetSceneNodeAnimation(w, \"walk\");");
    EXPECT_EQ(node->getStartFrame(), 5);
    EXPECT_EQ(node->getEndFrame(), 10);
    // The range stores frames per second and the node frames per millisecond: 25 / 1000 = 0.025.
    EXPECT_FLOAT_EQ(node->getAnimationSpeed(), 0.025f);
    run("qsbSetSceneNodeAnimation(w, \"None\");");
    EXPECT_EQ(node->getEndFrame(), 0);
    run("qsbSetSceneNodeAnimation(w, \"All\");");
    EXPECT_EQ(node->getStartFrame(), 0);
    EXPECT_EQ(node->getEndFrame(), last);
    // An unknown name must leave the full range chosen above untouched. The speed goes to the node
    // as given, without the division by 1000 used for named ranges.
    run("qsbSetSceneNodeAnimation(w, \"unknown\"); qsbSetSceneNodeAnimationSpeed(w, 2.5);"
        "qsbSetSceneNodeAnimationLoop(w, false);");
    EXPECT_EQ(node->getEndFrame(), last);
    EXPECT_FLOAT_EQ(node->getAnimationSpeed(), 2.5f);
    EXPECT_FALSE(node->getLoopMode());
    // The speed is not a number and is refused, so the 2.5 set before must survive, while the loop
    // change in the same script still applies.
    run("qsbSetSceneNodeAnimationLoop(w, true); qsbSetSceneNodeAnimationSpeed(w, 0.0/0.0);");
    EXPECT_TRUE(node->getLoopMode());
    EXPECT_FLOAT_EQ(node->getAnimationSpeed(), 2.5f);
    EXPECT_TRUE(logged("Could not set animation, the value is not a finite number."));
    // Other node kinds are left alone.
    EXPECT_TRUE(run("qsbSetSceneNodeAnimation(qsbGetRootSceneNode(), \"All\");").empty());
}
