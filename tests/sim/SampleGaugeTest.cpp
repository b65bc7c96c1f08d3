// The sample FSX gauge in gauge/: well-formed, in the FS2004 gauge format
// throughout, wired to the variables the module reads, and its scripts doing
// what the step tables ask of a gauge. The scripts run on a small
// interpreter of the gauge script language.
#include <algorithm>
#include <fstream>
#include <map>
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
const std::set<std::string> kModuleVariables = {"ZoomStep0",   "SourceFSAI",   "SourceWEXNET", "User_Action",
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

// The most characters a <String> can show: its plain text, and for each
// %(script)%!format! the longest quoted text the script can give (format s)
// or the field width (format 5d).
int LongestShown(const std::string& string) {
  const std::regex part(R"(%\((.*?)\)%!([0-9]*)([a-z])!)");
  int length = 0;
  auto last = string.cbegin();
  for (std::sregex_iterator it(string.begin(), string.end(), part), end; it != end; ++it) {
    length += static_cast<int>((*it)[0].first - last);
    last = (*it)[0].second;
    if ((*it)[3] == "s") {
      const std::string script = (*it)[1];
      const std::regex quoted("'([^']*)'");
      int longest = 0;
      for (std::sregex_iterator q(script.begin(), script.end(), quoted), qend; q != qend; ++q) {
        longest = std::max(longest, static_cast<int>((*q)[1].length()));
      }
      length += longest;
    } else {
      length += (*it)[2].length() ? std::stoi((*it)[2]) : 99;  // an unbounded number never fits
    }
  }
  return length + static_cast<int>(string.cend() - last);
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

  // The gauge's macros by name, with any given here instead of the file's.
  std::map<std::string, std::string> Macros(const std::map<std::string, std::string>& replaced = {}) const {
    std::map<std::string, std::string> macros;
    for (const sim::XmlElement& child : root_.children) {
      if (child.name == "Macro") macros[*child.Attribute("Name")] = child.text;
    }
    for (const auto& macro : replaced) macros[macro.first] = macro.second;
    return macros;
  }

  // A script with its @Macro references replaced, as FSX expands them.
  std::string Expanded(const std::string& script, const std::map<std::string, std::string>& macros) const {
    std::string out;
    const std::regex reference(R"(@([A-Za-z_][A-Za-z0-9_]*))");
    auto last = script.cbegin();
    for (std::sregex_iterator it(script.begin(), script.end(), reference), end; it != end; ++it) {
      out.append(last, (*it)[0].first);
      const auto found = macros.find((*it)[1]);
      if (found == macros.end()) {
        ADD_FAILURE() << "no macro " << (*it)[1];
      } else {
        out += found->second;
      }
      last = (*it)[0].second;
    }
    return out.append(last, script.cend());
  }

  // The <Click> script of the mouse area with that tooltip, or of the
  // area at (0, 0) for an empty tooltip: the scope. Macros expanded.
  std::string ClickScript(const std::string& tooltip, const std::map<std::string, std::string>& macros = {}) {
    std::vector<const sim::XmlElement*> areas;
    Collect(root_, "Area", areas);
    for (const sim::XmlElement* area : areas) {
      const sim::XmlElement* tip = area->Child("Tooltip");
      const bool match = tooltip.empty() ? *area->Attribute("Left") == "0" && *area->Attribute("Top") == "0"
                                         : tip != nullptr && tip->text == tooltip;
      if (match && area->Child("Click") != nullptr) return Expanded(area->Child("Click")->text, Macros(macros));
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
  for (const std::string& name : written)
    EXPECT_TRUE(kModuleVariables.count(name)) << name << " is not read by the module";
  for (const std::string& name : kModuleVariables) EXPECT_TRUE(written.count(name)) << name << " is never written";
}

// FSX reads an FS2004-format gauge's custom-draw parameters from the
// element's attributes and from child elements named after them; a
// <CustomDrawParam> there would leave the module without its parameters.
TEST_F(SampleGauge, GivesTheScopeAllEightDrawParametersAsAttributes) {
  EXPECT_EQ(root_.name, "Gauge") << "the FS2004 format";
  std::vector<const sim::XmlElement*> draws;
  Collect(root_, "CustomDraw", draws);
  ASSERT_EQ(draws.size(), 1u);
  for (const sim::DrawParameterRule& rule : sim::kDrawParameters) {
    EXPECT_NE(draws[0]->Attribute(rule.name), nullptr) << rule.name;
  }
  std::vector<const sim::XmlElement*> newerForm;
  Collect(root_, "CustomDrawParam", newerForm);
  EXPECT_TRUE(newerForm.empty()) << "the newer schema's form, line " << newerForm.front()->line;

  sim::DrawParameters parameters;
  std::vector<std::string> notes;
  std::string error;
  ASSERT_TRUE(sim::ParseGaugeParameters(document_, "PelmoraScope.xml", parameters, notes, error)) << error;
  EXPECT_TRUE(notes.empty()) << notes.front();
  EXPECT_EQ(parameters.brightness, 1);
  EXPECT_EQ(parameters.thickness, 2.0);
  EXPECT_EQ(parameters.bckThickness, 2.0);
  EXPECT_EQ(parameters.rangeRings, true);
  EXPECT_EQ(parameters.sweep, true) << "the sample shows the sweep";
  EXPECT_EQ(parameters.labelPosition, 1);
  EXPECT_EQ(parameters.rangeFontSize, 10.0);
  EXPECT_EQ(parameters.labelFontSize, 6.0);

  // The element hands every one of them to the module's reads.
  sim::ParameterReader reader(parameters);
  bool flag = false;
  int32_t whole = 0;
  double number = 0.0;
  for (int32_t id = 0; id < 8; ++id) {
    const sim::ParameterKind kind = sim::kDrawParameters[id].kind;
    const bool supplied = kind == sim::ParameterKind::Bool  ? reader.ReadBool(id, &flag)
                          : kind == sim::ParameterKind::Int ? reader.ReadInt(id, &whole)
                                                            : reader.ReadDouble(id, &number);
    EXPECT_TRUE(supplied) << sim::kDrawParameters[id].name;
  }
}

// The shapes and texts take the attributes FSX's own gauges give them: an
// outline is Color, never LineColor, and every text has a font size and a
// Length that holds the longest string it can show (a shorter one is cut).
TEST_F(SampleGauge, ShapesAndTextsUseTheFormatsAttributes) {
  std::vector<const sim::XmlElement*> rectangles, texts;
  Collect(root_, "Rectangle", rectangles);
  Collect(root_, "Text", texts);
  ASSERT_GE(rectangles.size(), 10u);
  const std::set<std::string> rectangleAttributes = {"Width", "Height", "LineWidth", "Color", "FillColor", "Bright"};
  for (const sim::XmlElement* rectangle : rectangles) {
    for (const auto& attribute : rectangle->attributes) {
      EXPECT_TRUE(rectangleAttributes.count(attribute.first)) << "line " << rectangle->line << ": " << attribute.first;
    }
    const std::string* width = rectangle->Attribute("LineWidth");
    if (width != nullptr && *width != "0") {
      EXPECT_NE(rectangle->Attribute("Color"), nullptr) << "an outline without a colour, line " << rectangle->line;
    }
  }
  ASSERT_GE(texts.size(), 10u);
  for (const sim::XmlElement* text : texts) {
    const sim::XmlElement* string = text->Child("String");
    ASSERT_NE(string, nullptr) << "line " << text->line;
    EXPECT_NE(text->Attribute("FontSize"), nullptr) << "line " << text->line;
    ASSERT_NE(text->Attribute("Length"), nullptr) << "line " << text->line;
    EXPECT_GE(std::stoi(*text->Attribute("Length")), LongestShown(string->text))
        << "line " << text->line << ": " << string->text;
  }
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

// FSX does not document the units of (M:X) and (M:Y). The two MouseSpan
// macros give the scope's size in them: the gauge's own units by default,
// or what the mouse check shows, e.g. pixels of a window at half or a
// quarter of the design size. Either way the module gets design units.
TEST_F(SampleGauge, TheMouseSpansScaleTheMouseToDesignUnits) {
  struct Case {
    const char* spanX;
    const char* spanY;
    double mouseX, mouseY;
  } const cases[] = {
      {"1252", "1104", 939, 276},
      {"626", "552", 469.5, 138},
      {"313", "276", 234.75, 69},
  };
  for (const Case& c : cases) {
    rpn::Machine gauge;
    gauge.mouseEvent = "Move";
    gauge.mouseX = c.mouseX;
    gauge.mouseY = c.mouseY;
    std::string error;
    ASSERT_TRUE(gauge.Run(ClickScript("", {{"MouseSpanX", c.spanX}, {"MouseSpanY", c.spanY}}), error)) << error;
    EXPECT_DOUBLE_EQ(gauge.variables["Mouse_Move_X"], 939.0) << "span " << c.spanX;
    EXPECT_DOUBLE_EQ(gauge.variables["Mouse_Move_Y"], 276.0) << "span " << c.spanY;
  }
}

// The mouse check shows the position the module gets, only when asked for.
TEST_F(SampleGauge, TheMouseCheckIsHiddenUntilAskedFor) {
  std::vector<const sim::XmlElement*> shown;
  Collect(root_, "Visible", shown);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(Expanded(shown[0]->text, Macros()), "0");
  const std::string check = document_.substr(document_.find("<Visible>"), 400);
  EXPECT_NE(check.find("(L:Mouse_Move_X, number)"), std::string::npos) << check;
  EXPECT_NE(check.find("(L:Mouse_Move_Y, number)"), std::string::npos) << check;
}

TEST_F(SampleGauge, ButtonsSetZoomSourcesAndTools) {
  struct Case {
    const char* button;
    const char* variable;
    double before, after;
  } const cases[] = {
      {"Zoom in (closer range)", "ZoomStep0", 13, 12},
      {"Zoom in (closer range)", "ZoomStep0", 6, 6},  // 1 NM is the closest
      {"Zoom out (longer range)", "ZoomStep0", 13, 14},
      {"Zoom out (longer range)", "ZoomStep0", 20, 20},  // 500 NM the farthest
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
