// Values a script can pass that name nothing the engine can use are refused
// with one line, and what they would have replaced stays: a content scale
// that is not a scale, a layer number that is not one, a gradient vector
// with no direction.
#include <gtest/gtest.h>

#include <string>

#include "tests/script/ScriptTestState.h"

namespace gx::test {
namespace {

// Runs Lua snippets against the script bindings and checks that a bad argument leaves the engine's
// state alone and logs the reason. Each test gives expectRefusals a setup and a table of cases,
// and the strings of a case run in one ScriptTestState, so they reach each other's objects through
// Lua globals. Each test then ends with values that must still be accepted, so that refusing
// everything would not pass.
struct Refusal {
  const char* call;      // Lua statements, run after `setup`
  const char* check;     // a Lua expression that is true when nothing changed
  const char* line;      // a part of the one log line expected
};

// The setup runs again before each case, so a value that one case let through cannot spoil the
// next. `check` is wrapped in assert(), so it has to be a single expression.
void expectRefusals(ScriptTestState& state, const char* setup, std::initializer_list<Refusal> cases) {
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.call);
    ASSERT_EQ(state.run(setup), "");
    testing::internal::CaptureStdout();
    // A refusal is no Lua error: the script runs on. EXPECT rather than ASSERT, as returning here
    // would leave stdout captured.
    EXPECT_EQ(state.run(c.call), "");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
    // The first newline must be the last character. An empty log would pass here, npos being equal
    // to size() - 1 wrapped round; the find above fails it.
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
    EXPECT_EQ(state.run(std::string("assert(") + c.check + ")"), "");
  }
}

TEST(RefusedValuesScriptTest, ContentScalesThatAreNoScaleAreRefused) {
  ScriptTestState state;
  const char* setup = "director = CCDirector:sharedDirector() director:setContentScaleFactor(2)";
  const char* kept = "director:getContentScaleFactor() == 2";
  // 0/0 is NaN, whose printed sign varies, so that case expects no number.
  expectRefusals(state, setup,
                 {{"director:setContentScaleFactor(0)", kept, "0 is no content scale"},
                  {"director:setContentScaleFactor(-1)", kept, "-1 is no content scale"},
                  {"director:setContentScaleFactor(0/0)", kept, "is no content scale"},
                  {"director:setContentScaleFactor(1/0)", kept, "inf is no content scale"},
                  {"director:setContentScaleFactor(1e9)", kept, "1e+09 is no content scale"}});
  ASSERT_EQ(state.run("director:setContentScaleFactor(1.5) assert(director:getContentScaleFactor() == 1.5)"
                      " director:setContentScaleFactor(1)"),
            "");
}

TEST(RefusedValuesScriptTest, LayerNumbersThatAreNoNumberAreRefused) {
  ScriptTestState state;
  const char* setup =
      "first, second = CCLayer:create(), CCLayer:create()"
      " multiplex = CCLayerMultiplex:create(first) multiplex:addLayer(second) multiplex:switchTo(1)";
  const char* kept = "multiplex:getChildren():objectAtIndex(0) == second and multiplex:getChildrenCount() == 1";
  // With layers 0 and 1, 2 is the first number past the end. 1e20 is refused as out of range too,
  // logged as the largest 32-bit unsigned value.
  expectRefusals(state, setup,
                 {{"multiplex:switchTo(-1)", kept, "switchTo: -1 is no layer number"},
                  {"multiplex:switchTo(0/0)", kept, "is no layer number"},
                  {"multiplex:switchTo(-1/0)", kept, "switchTo: -inf is no layer number"},
                  {"multiplex:switchToAndReleaseMe(-1)", kept, "switchToAndReleaseMe: -1 is no layer number"},
                  {"multiplex:switchTo(2)", kept, "no layer 2 (2 layers)"},
                  {"multiplex:switchTo(1e20)", kept, "no layer 4294967295"}});
  ASSERT_EQ(state.run("multiplex:switchTo(0.5)"
                      " assert(multiplex:getChildren():objectAtIndex(0) == first)"),
            "");
}

TEST(RefusedValuesScriptTest, GradientVectorsWithNoDirectionAreRefused) {
  ScriptTestState state;
  const char* setup =
      "gradient = CCLayerGradient:create(ccc4(255, 0, 0, 255), ccc4(0, 0, 255, 255), CCPoint(1, 0))";
  const char* kept = "gradient:getVector().x == 1 and gradient:getVector().y == 0";
  // Squared as floats, 1e30 overflows to infinity and 1e-30 drops to zero, so finite components
  // can still give no usable length. The last case replaces `gradient`, so its check reads the new
  // object's vector.
  expectRefusals(state, setup,
                 {{"gradient:setVector(CCPoint(1e30, 0))", kept, "the vector (1e+30, 0) gives no direction"},
                  {"gradient:setVector(CCPoint(0/0, 1))", kept, "gives no direction"},
                  {"gradient:setVector(CCPoint(1/0, 0))", kept, "gives no direction"},
                  {"gradient:setVector(CCPoint(1e-30, 0))", kept, "gives no direction"},
                  {"gradient = CCLayerGradient:create(ccc4(255, 0, 0, 255), ccc4(0, 0, 255, 255),"
                   " CCPoint(0, 1e30))",
                   "gradient:getVector().x == 0 and gradient:getVector().y == -1", "gradient keeps (0, -1)"}});
  // The zero vector is accepted, unlike the tiny one above; x going from 3 to 0 shows it was
  // stored.
  ASSERT_EQ(state.run("gradient:setVector(CCPoint(3, 4)) assert(gradient:getVector().x == 3)"
                      " gradient:setVector(CCPoint(0, 0)) assert(gradient:getVector().x == 0)"),
            "");
}

}  // namespace
}  // namespace gx::test
