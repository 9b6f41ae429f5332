// The sample game in windows of other shapes than its 1024 x 768 design:
// the design fills the window, scaled, and what overflows is cut (at
// 1280 x 720, 96 points at the top and at the bottom). The tour screens'
// "Back" and the home menu sit from the edges of what the window shows, so
// every screen opens and leads back home at every shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "ClientProcess.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

constexpr double kDesignWidth = 1024;
constexpr double kDesignHeight = 768;

// The tour's screens in menu order, top first.
const std::vector<std::string> kScreens = {"labels",   "menus",    "particles", "tilemap", "armature",
                                           "controls", "progress", "grid",      "sound"};

struct Shape {
  int width, height;  // window pixels
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.width << "x" << shape.height; }

// The part of the design the window shows, in design points, and the
// window pixels a point takes.
struct Visible {
  double left, bottom, width, height, scale;
  double right() const { return left + width; }
  double top() const { return bottom + height; }
};

Visible visibleIn(const Shape& shape) {
  const double scale = std::max(shape.width / kDesignWidth, shape.height / kDesignHeight);
  const double width = shape.width / scale;
  const double height = shape.height / scale;
  return {(kDesignWidth - width) / 2, (kDesignHeight - height) / 2, width, height, scale};
}

struct Point {
  double x, y;
};

// The sample's layout. "Back": 84 points left of the right edge, 40 above
// the bottom. Menu items: 122 points left of the right edge (the middle of
// the 244-point strip), the first 88 points below the top, 60 apart or
// closer, so that the last stays 40 above the bottom.
Point backItem(const Visible& view) { return {view.right() - 84, view.bottom + 40}; }

Point menuItem(const Visible& view, size_t index) {
  const double first = view.top() - 88;
  const double step = std::min(60.0, (first - view.bottom - 40) / static_cast<double>(kScreens.size() - 1));
  return {view.right() - 122, first - static_cast<double>(index) * step};
}

// A tap at design point p at `frame`, as --event takes it: whole window
// pixels, origin top left.
std::string tap(const Shape& shape, long frame, const Point& p) {
  const Visible view = visibleIn(shape);
  const long x = std::lround((p.x - view.left) * view.scale);
  const long y = std::lround(shape.height - (p.y - view.bottom) * view.scale);
  return std::to_string(frame) + ":tap:" + std::to_string(x) + "," + std::to_string(y);
}

// The screens the log says were opened, in order.
std::vector<std::string> openedScreens(const std::string& log) {
  const std::string prefix = "demo: screen ";
  const std::string suffix = " opened";
  std::vector<std::string> opened;
  for (size_t at = log.find(prefix); at != std::string::npos; at = log.find(prefix, at + 1)) {
    const size_t end = log.find('\n', at);
    const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.size() > prefix.size() + suffix.size() &&
        line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0) {
      opened.push_back(line.substr(prefix.size(), line.size() - prefix.size() - suffix.size()));
    }
  }
  return opened;
}

class DemoWindowShapeTest : public ::testing::TestWithParam<Shape> {};

// Each screen in turn is opened from the home menu and left through its
// "Back". A tap opens a screen when its release comes, a frame after the
// press; the transitions take half a second (30 frames), and touches wait
// for them to end, so each tap comes 40 frames after the one before. Only
// the home scene has the menu, so each screen opened proves that the
// "Back" before it led home; the first screen, opened again at the end,
// proves the last.
TEST_P(DemoWindowShapeTest, EveryScreenOpensAndLeadsBackHome) {
  const Shape shape = GetParam();
  const Visible view = visibleIn(shape);
  TemporaryFolder folder;
  std::vector<std::string> expected;
  std::vector<std::string> events;
  long frame = 10;
  for (size_t i = 0; i <= kScreens.size(); ++i) {
    const size_t screen = i % kScreens.size();
    expected.push_back(kScreens[screen]);
    events.push_back(tap(shape, frame, menuItem(view, screen)));
    frame += 40;
    if (i == kScreens.size()) break;
    events.push_back(tap(shape, frame, backItem(view)));
    frame += 40;
  }

  ClientProcess::Options options;
  options.arguments = {GX_CLIENT_PATH, GX_DEMO_DIR, "--headless", "--frames", std::to_string(frame),
                       "--size", std::to_string(shape.width) + "x" + std::to_string(shape.height),
                       "--screenshot", folder / "shot.png", "--documents", folder.makeFolder("documents")};
  for (const std::string& event : events) {
    options.arguments.push_back("--event");
    options.arguments.push_back(event);
  }
  options.logPath = folder / "client.log";
  options.environment = {{"GX_CACHES_DIR", folder / "caches"}};
  // About 770 frames; a loaded machine may take many times their 13 s.
  const FinishedRun run = runToEnd(options, 600);
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(openedScreens(run.log), expected) << run.log;
  EXPECT_EQ(run.log.find("script error"), std::string::npos) << run.log;
}

// The design's shape; 16:9 and 16:10, cut at the top and the bottom; a
// portrait window, cut at both sides; and 21:9, where the menu's items
// close up to fit the height shown.
INSTANTIATE_TEST_SUITE_P(Shapes, DemoWindowShapeTest,
                         ::testing::Values(Shape{1024, 768}, Shape{1280, 720}, Shape{1280, 800}, Shape{768, 1024},
                                           Shape{1120, 480}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace gx::test
