// The sample FSX gauge in gauge/: well-formed, wired to the variables the
// module reads, and its scripts doing what the step tables ask of a gauge.
// The scripts run on a small interpreter of the gauge script language.
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "GaugeFile.h"
#include "GaugeInput.h"
#include "GaugeRpn.h"
#include "Xml.h"
#include "XmlCheck.h"

namespace {

// Every named variable the module reads.
const std::set<std::string> kModuleVariables = {"ZoomStep0",    "SourceFSAI",   "SourceWEXNET", "User_Action",
                                                "Action_Step", "Mouse_Move_X", "Mouse_Move_Y"};

std::string ReadSampleGauge() {
  std::ifstream file(PELMORA_SAMPLE_GAUGE, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void Collect(const sim::XmlElement& element, const std::string& name, std::vector<const sim::XmlElement*>& found) {
  if (element.name == name) found.push_back(&element);
  for (const sim::XmlElement& child : element.children) Collect(child, name, found);
}

class SampleGauge : public ::testing::Test {
 protected:
  void SetUp() override {
    document_ = ReadSampleGauge();
    ASSERT_FALSE(document_.empty()) << PELMORA_SAMPLE_GAUGE;
    std::string error;
    int line = 0;
    ASSERT_TRUE(sim::ParseXml(document_, root_, error, line)) << line << ": " << error;
  }

  // The <Click> script of the mouse area with that tooltip, or of the
  // area at (0, 0) for an empty tooltip: the scope.
  std::string ClickScript(const std::string& tooltip) {
    std::vector<const sim::XmlElement*> areas;
    Collect(root_, "Area", areas);
    for (const sim::XmlElement* area : areas) {
      const sim::XmlElement* tip = area->Child("Tooltip");
      const bool match = tooltip.empty() ? *area->Attribute("Left") == "0" && *area->Attribute("Top") == "0"
                                         : tip != nullptr && tip->text == tooltip;
      if (match && area->Child("Click") != nullptr) return area->Child("Click")->text;
    }
    ADD_FAILURE() << "no mouse area " << tooltip;
    return "";
  }

  std::string document_;
  sim::XmlElement root_;
};

TEST_F(SampleGauge, IsWellFormed) { EXPECT_EQ(pelmora::installer::XmlProblem(document_), ""); }

TEST_F(SampleGauge, WritesOnlyWhatTheModuleReadsAndAllOfIt) {
  std::set<std::string> written;
  const std::regex write(R"(\(&gt;L:([A-Za-z0-9_]+)\s*,)");
  for (std::sregex_iterator it(document_.begin(), document_.end(), write), end; it != end; ++it) {
    written.insert((*it)[1]);
  }
  for (const std::string& name : written) EXPECT_TRUE(kModuleVariables.count(name)) << name << " is not read by the module";
  for (const std::string& name : kModuleVariables) EXPECT_TRUE(written.count(name)) << name << " is never written";
}

TEST_F(SampleGauge, GivesTheScopeAllEightDrawParametersAsConstants) {
  std::vector<const sim::XmlElement*> params;
  Collect(root_, "CustomDrawParam", params);
  std::set<std::string> names;
  for (const sim::XmlElement* param : params) names.insert(*param->Attribute("Name"));
  EXPECT_EQ(names, std::set<std::string>(std::begin(sim::kDrawParameterNames), std::end(sim::kDrawParameterNames)));

  sim::DrawParameters parameters;
  std::vector<std::string> notes;
  std::string error;
  ASSERT_TRUE(sim::ParseGaugeParameters(document_, "PelmoraScope.xml", parameters, notes, error)) << error;
  EXPECT_TRUE(notes.empty()) << notes.front();
  EXPECT_EQ(parameters.sweep, true) << "the sample shows the sweep";
  EXPECT_EQ(parameters.rangeRings, true);
  EXPECT_EQ(parameters.labelPosition, 1);
  EXPECT_EQ(parameters.rangeFontSize, 10.0);
  EXPECT_EQ(parameters.labelFontSize, 6.0);
}

TEST_F(SampleGauge, ScopeClicksMoveTheStepsAsTheSimulatorDoes) {
  const std::string script = ClickScript("");
  for (int tool = -1; tool <= 5; ++tool) {
    for (int step = -1; step <= 6; ++step) {
      rpn::Machine gauge;
      gauge.variables["User_Action"] = tool;
      gauge.variables["Action_Step"] = step;
      gauge.mouseX = 1252;
      gauge.mouseY = 552;
      std::string error;
      ASSERT_TRUE(gauge.Run(script, error)) << error;
      const int next = sim::StepAfterClick(tool, step);
      EXPECT_EQ(gauge.variables["Action_Step"], next >= 0 ? next : step) << "tool " << tool << " step " << step;
      EXPECT_EQ(gauge.variables["User_Action"], tool);
      EXPECT_EQ(gauge.variables["Mouse_Move_X"], 1252.0);
      EXPECT_EQ(gauge.variables["Mouse_Move_Y"], 552.0);
    }
  }
}

TEST_F(SampleGauge, MovingTheMouseOnlyTracksIt) {
  rpn::Machine gauge;
  gauge.variables["User_Action"] = sim::kRangeBetweenPoints;
  gauge.mouseEvent = "Move";
  gauge.mouseX = 100;
  gauge.mouseY = 1000;
  std::string error;
  ASSERT_TRUE(gauge.Run(ClickScript(""), error)) << error;
  EXPECT_EQ(gauge.variables["Action_Step"], 0.0);
  EXPECT_EQ(gauge.variables["Mouse_Move_X"], 100.0);
  EXPECT_EQ(gauge.variables["Mouse_Move_Y"], 1000.0);
}

TEST_F(SampleGauge, ButtonsSetZoomSourcesAndTools) {
  struct Case {
    const char* button;
    const char* variable;
    double before, after;
  } const cases[] = {
      {"Zoom in (closer range)", "ZoomStep0", 13, 12},
      {"Zoom in (closer range)", "ZoomStep0", 6, 6},      // 1 NM is the closest
      {"Zoom out (longer range)", "ZoomStep0", 13, 14},
      {"Zoom out (longer range)", "ZoomStep0", 20, 20},   // 500 NM the farthest
      {"AI traffic on/off", "SourceFSAI", 1, 0},
      {"AI traffic on/off", "SourceFSAI", 0, 1},
      {"Multiplayer traffic on/off", "SourceWEXNET", 1, 0},
      {"Multiplayer traffic on/off", "SourceWEXNET", 0, 1},
      {"Range and bearing from the centre", "User_Action", 0, 1},
      {"Range and bearing between two targets", "User_Action", 3, 2},
      {"Range and bearing between two points", "User_Action", 0, 3},
      {"Heading wedge of a target", "User_Action", 1, 4},
      {"Tools off", "User_Action", 2, 0},
  };
  for (const Case& c : cases) {
    rpn::Machine gauge;
    gauge.variables[c.variable] = c.before;
    gauge.variables["Action_Step"] = 2;
    std::string error;
    ASSERT_TRUE(gauge.Run(ClickScript(c.button), error)) << c.button << ": " << error;
    EXPECT_EQ(gauge.variables[c.variable], c.after) << c.button << " from " << c.before;
    if (std::string(c.variable) == "User_Action") {
      EXPECT_EQ(gauge.variables["Action_Step"], 0.0) << c.button << ": a tool starts at step 0";
    }
  }
}

TEST_F(SampleGauge, StartsWithARangeAndBothSources) {
  const sim::XmlElement* update = root_.Child("Update");
  ASSERT_NE(update, nullptr);
  rpn::Machine fresh;  // every variable 0, as FSX starts them
  std::string error;
  ASSERT_TRUE(fresh.Run(update->text, error)) << error;
  EXPECT_GE(fresh.variables["ZoomStep0"], sim::kMinZoomStep);
  EXPECT_LE(fresh.variables["ZoomStep0"], sim::kMaxZoomStep);
  EXPECT_EQ(fresh.variables["SourceFSAI"], 1.0);
  EXPECT_EQ(fresh.variables["SourceWEXNET"], 1.0);

  rpn::Machine running;  // later updates leave the user's choices alone
  running.variables["ZoomStep0"] = 17;
  ASSERT_TRUE(running.Run(update->text, error)) << error;
  EXPECT_TRUE(running.written.empty());
}

}  // namespace
