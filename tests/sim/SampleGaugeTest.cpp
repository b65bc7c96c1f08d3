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
#include "Simulation.h"
#include "Xml.h"
#include "XmlCheck.h"
#include "scope/frame/ScopeOptions.h"

namespace {

// Every named variable the module reads: the host's, and the options' from
// the module's own table.
std::set<std::string> ModuleVariables() {
  std::set<std::string> names = {"ZoomStep0",   "SourceFSAI",   "SourceWEXNET", "User_Action",
                                 "Action_Step", "Mouse_Move_X", "Mouse_Move_Y"};
  for (const pelmora::OptionRow& row : pelmora::kOptions) names.insert(row.name);
  return names;
}
const std::set<std::string> kModuleVariables = ModuleVariables();
// Those the sample leaves at the module's defaults (3 NM, 1000 ft, 2 min).
const std::set<std::string> kLeftAtDefaults = {"Pelmora_ConflictNm", "Pelmora_ConflictFeet", "Pelmora_ConflictSeconds"};

// The button tooltips of the second row.
const char* const kAltitudeButton = "Altitude filter: all, below 10,000 ft, 10,000 to 24,500 ft, above 24,500 ft";
const char* const kTrailButton = "History trail of 5 dots on/off";
const char* const kTrendButton = "Climb and descent arrows on/off";
const char* const kDeclutterButton = "Data blocks kept apart on/off";
const char* const kConflictButton = "Conflict alert on/off";
const char* const kLeaderButton = "Leader lines of 1, 2 or 5 minutes, or off";
const char* const kHeadingUpButton = "Heading up or north up";
const char* const kMapButton = "Map: off, runways airports and navaids, everything";

// The aircraft's own variables the gauge reads on every update.
const std::map<std::string, double> kAircraft = {{"PLANE HEADING DEGREES TRUE, degrees", 271.5},
                                                 {"GROUND VELOCITY, knots", 143.0},
                                                 {"PLANE ALTITUDE, feet", 5500.0}};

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

  // The <String> of the text drawn at the place of the mouse area with that
  // tooltip: what the button shows.
  std::string Label(const std::string& tooltip) {
    std::vector<const sim::XmlElement*> areas, elements;
    Collect(root_, "Area", areas);
    Collect(root_, "Element", elements);
    for (const sim::XmlElement* area : areas) {
      const sim::XmlElement* tip = area->Child("Tooltip");
      if (tip == nullptr || tip->text != tooltip) continue;
      for (const sim::XmlElement* element : elements) {
        const sim::XmlElement* position = element->Child("Position");
        const sim::XmlElement* text = element->Child("Text");
        if (position != nullptr && text != nullptr && *position->Attribute("X") == *area->Attribute("Left") &&
            *position->Attribute("Y") == *area->Attribute("Top")) {
          return text->Child("String")->text;
        }
      }
    }
    ADD_FAILURE() << "no label for " << tooltip;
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
  for (const std::string& name : kModuleVariables) {
    EXPECT_EQ(written.count(name), 1 - kLeftAtDefaults.count(name)) << name;
  }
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
      {kTrailButton, "Pelmora_HistoryDots", 0, 5},
      {kTrailButton, "Pelmora_HistoryDots", 5, 0},
      {kTrendButton, "Pelmora_VerticalTrend", 0, 1},
      {kDeclutterButton, "Pelmora_Declutter", 1, 0},
      {kConflictButton, "Pelmora_ConflictAlert", 0, 1},
      {kLeaderButton, "Pelmora_LeaderMinutes", 2, 5},
      {kLeaderButton, "Pelmora_LeaderMinutes", 5, 0},
      {kHeadingUpButton, "Pelmora_HeadingUp", 0, 1},
      {kMapButton, "Pelmora_Map", 0, 14},
      {kMapButton, "Pelmora_Map", 127, 0},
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

// Whatever the gauge writes into an option variable, pressing any option
// button through its cycle or updating, is a row of the module's option
// table and lies within that row's range: nothing the module would clamp.
TEST_F(SampleGauge, SetsOptionsOnlyWithinTheModulesRanges) {
  const auto rowOf = [](const std::string& name) -> const pelmora::OptionRow* {
    for (const pelmora::OptionRow& row : pelmora::kOptions) {
      if (name == row.name) return &row;
    }
    return nullptr;
  };
  const auto check = [&](const rpn::Machine& gauge, const std::string& what) {
    for (const std::string& name : gauge.written) {
      if (name.rfind("Pelmora_", 0) != 0) continue;
      const pelmora::OptionRow* row = rowOf(name);
      ASSERT_NE(row, nullptr) << what << " writes " << name << ", which the module has no row for";
      const double value = gauge.variables.at(name);
      EXPECT_GE(value, row->least) << what << ": " << name;
      EXPECT_LE(value, row->most) << what << ": " << name;
    }
  };
  int checked = 0;
  for (const char* button : {kAltitudeButton, kTrailButton, kTrendButton, kDeclutterButton, kConflictButton,
                             kLeaderButton, kHeadingUpButton, kMapButton}) {
    rpn::Machine gauge;
    for (int press = 1; press <= 6; ++press) {  // longer than any button's cycle
      gauge.written.clear();
      std::string error;
      ASSERT_TRUE(gauge.Run(ClickScript(button), error)) << button << ": " << error;
      check(gauge, std::string(button) + ", press " + std::to_string(press));
      checked += static_cast<int>(gauge.written.size());
    }
  }
  rpn::Machine update;
  update.aircraft = kAircraft;
  std::string error;
  ASSERT_TRUE(update.Run(root_.Child("Update")->text, error)) << error;
  check(update, "the update");
  checked += static_cast<int>(update.written.size());
  EXPECT_GT(checked, 40);  // the presses and the update did write
}

TEST_F(SampleGauge, StartsWithARangeAndBothSources) {
  const sim::XmlElement* update = root_.Child("Update");
  ASSERT_NE(update, nullptr);
  rpn::Machine fresh;  // every variable 0, as FSX starts them
  fresh.aircraft = kAircraft;
  std::string error;
  ASSERT_TRUE(fresh.Run(update->text, error)) << error;
  EXPECT_GE(fresh.variables["ZoomStep0"], sim::kMinZoomStep);
  EXPECT_LE(fresh.variables["ZoomStep0"], sim::kMaxZoomStep);
  EXPECT_EQ(fresh.variables["SourceFSAI"], 1.0);
  EXPECT_EQ(fresh.variables["SourceWEXNET"], 1.0);

  // Later updates leave the user's choices alone and write only the own
  // aircraft's heading (true), ground speed and altitude, and fast text on.
  rpn::Machine running;
  running.aircraft = kAircraft;
  running.variables["ZoomStep0"] = 17;
  ASSERT_TRUE(running.Run(update->text, error)) << error;
  const std::set<std::string> written(running.written.begin(), running.written.end());
  EXPECT_EQ(written, (std::set<std::string>{"Pelmora_OwnHeading", "Pelmora_OwnGroundSpeed", "Pelmora_OwnAltitude",
                                            "Pelmora_FastText"}));
  EXPECT_EQ(running.variables["Pelmora_OwnHeading"], 271.5);
  EXPECT_EQ(running.variables["Pelmora_OwnGroundSpeed"], 143.0);
  EXPECT_EQ(running.variables["Pelmora_OwnAltitude"], 5500.0);
  EXPECT_EQ(running.variables["Pelmora_FastText"], 1.0);
}

// Pressing each option button again and again from a fresh start: the
// variables step through the button's cycle back to off, and the label
// shows each state.
TEST_F(SampleGauge, OptionButtonsStepThroughTheirStatesAndShowThem) {
  struct Case {
    const char* button;
    const char* variable;
    std::vector<double> values;  // after each press
    std::vector<std::string> labels;
  } const cases[] = {
      {kAltitudeButton,
       "Pelmora_AltitudeCeiling",
       {100, 245, 600, 0},
       {"ALT 0-100", "ALT 100-245", "ALT 245+", "ALT ALL"}},
      {kAltitudeButton, "Pelmora_AltitudeFloor", {0, 100, 245, 0}, {"ALT 0-100", "ALT 100-245", "ALT 245+", "ALT ALL"}},
      {kTrailButton, "Pelmora_HistoryDots", {5, 0}, {"TRAIL ON", "TRAIL OFF"}},
      {kTrendButton, "Pelmora_VerticalTrend", {1, 0}, {"TREND ON", "TREND OFF"}},
      {kDeclutterButton, "Pelmora_Declutter", {1, 0}, {"DECLT ON", "DECLT OFF"}},
      {kConflictButton, "Pelmora_ConflictAlert", {1, 0}, {"CONFL ON", "CONFL OFF"}},
      {kLeaderButton, "Pelmora_LeaderMinutes", {1, 2, 5, 0}, {"VECT 1", "VECT 2", "VECT 5", "VECT OFF"}},
      {kHeadingUpButton, "Pelmora_HeadingUp", {1, 0}, {"HDG UP", "NORTH UP"}},
      {kMapButton, "Pelmora_Map", {14, 127, 0}, {"MAP NAV", "MAP ALL", "MAP OFF"}},
  };
  for (const Case& c : cases) {
    rpn::Machine gauge;
    std::string shown, error;
    const std::string label = Label(c.button);
    ASSERT_TRUE(gauge.Show(label, shown, error)) << c.button << ": " << error;
    EXPECT_EQ(shown, c.labels.back()) << c.button << " before any press";
    for (size_t press = 0; press < c.values.size(); ++press) {
      ASSERT_TRUE(gauge.Run(ClickScript(c.button), error)) << c.button << ": " << error;
      EXPECT_EQ(gauge.variables[c.variable], c.values[press]) << c.button << ", press " << press + 1;
      ASSERT_TRUE(gauge.Show(label, shown, error)) << c.button << ": " << error;
      EXPECT_EQ(shown, c.labels[press]) << c.button << ", press " << press + 1;
    }
  }
}

// The buttons and pelmora-sim's window keys (sim::GaugeInput) do the same
// from any value a variable may hold, set by another gauge or --var: the
// module truncates, so 0.5 is off and -1 on, and a cycle not at one of its
// steps goes to off.
TEST_F(SampleGauge, OptionButtonsDoWhatTheSimulatorsKeysDo) {
  using Press = void (*)(sim::GaugeInput&);
  struct Case {
    const char* button;
    Press key;
  } const cases[] = {
      {kAltitudeButton, [](sim::GaugeInput& g) { g.CycleAltitudeFilter(); }},
      {kTrailButton, [](sim::GaugeInput& g) { g.ToggleTrail(); }},
      {kTrendButton, [](sim::GaugeInput& g) { g.Toggle(sim::kVerticalTrend); }},
      {kDeclutterButton, [](sim::GaugeInput& g) { g.Toggle(sim::kDeclutter); }},
      {kConflictButton, [](sim::GaugeInput& g) { g.Toggle(sim::kConflictAlert); }},
      {kLeaderButton, [](sim::GaugeInput& g) { g.CycleLeaderMinutes(); }},
      {kHeadingUpButton, [](sim::GaugeInput& g) { g.Toggle(sim::kHeadingUp); }},
      {kMapButton, [](sim::GaugeInput& g) { g.CycleMap(); }},
  };
  const char* const variables[] = {sim::kAltitudeFloor, sim::kAltitudeCeiling, sim::kHistoryDots,
                                   sim::kVerticalTrend, sim::kDeclutter,       sim::kConflictAlert,
                                   sim::kLeaderMinutes, sim::kHeadingUp,       sim::kMap};
  const double starts[] = {0, 0.5, 1, 2, 3, 5, 7, 10, 14, 100, 127, 245, 300, 600, -1, -0.5};
  for (const Case& c : cases) {
    for (double start : starts) {
      sim::PanelHost host;
      sim::GaugeInput keys(host);
      rpn::Machine gauge;
      for (const char* variable : variables) {
        host.SetVariable(variable, start);
        gauge.variables[variable] = start;
      }
      c.key(keys);
      std::string error;
      ASSERT_TRUE(gauge.Run(ClickScript(c.button), error)) << c.button << ": " << error;
      for (const char* variable : variables) {
        EXPECT_EQ(gauge.variables[variable], host.Variable(variable))
            << c.button << " from " << start << ": " << variable;
      }
    }
  }
}

// Lit pixels, and pixels of the conflict alert's red.
struct PixelCounts {
  long lit = 0;
  long red = 0;
};

PixelCounts Count(const std::vector<uint32_t>& pixels) {
  PixelCounts counts;
  for (uint32_t p : pixels) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    counts.lit += r + g + b > 60;
    counts.red += r >= 200 && g <= 60 && b <= 60;  // the bands' orange keeps its green above 100
  }
  return counts;
}

long Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  long count = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i];
  return count;
}

// The gauge on the scope, as in FSX: its update and the button presses
// give the named variables, which the simulator hands to the module with the
// built-in traffic, twelve frames a second apart (history dots and trends
// need seconds of host clock); the last frame.
std::vector<uint32_t> GaugeOnTheScope(const std::string& update, const std::vector<std::string>& clicks) {
  rpn::Machine gauge;
  gauge.aircraft = kAircraft;
  std::string error;
  EXPECT_TRUE(gauge.Run(update, error)) << error;
  for (const std::string& click : clicks) EXPECT_TRUE(gauge.Run(click, error)) << error;
  sim::Options options;
  options.secondsPerFrame = 1.0;
  options.mapPaths = {PELMORA_DEMO_MAP};  // drawn only when the MAP button is pressed
  auto simulation = sim::Simulation::Start(options, error);
  EXPECT_TRUE(simulation) << error;
  if (!simulation) return {};
  for (const auto& variable : gauge.variables) simulation->Host().SetVariable(variable.first, variable.second);
  for (int frame = 0; frame < 12; ++frame) simulation->Frame();
  return simulation->Surface().ReadPixels();
}

// Each option button changes what the module draws: the altitude filter
// hides traffic, the conflict alert brings its red (the built-in traffic
// has two aircraft converging), the others change the picture (the map
// that of the built-in scenario's own sector file).
TEST_F(SampleGauge, OptionButtonsChangeThePicture) {
  const std::string update = root_.Child("Update")->text;
  const std::vector<uint32_t> before = GaugeOnTheScope(update, {});
  ASSERT_FALSE(before.empty());
  const PixelCounts plain = Count(before);
  EXPECT_EQ(plain.red, 0) << "no alert without the button";
  struct Case {
    const char* button;
    int presses;
    bool hides;  // fewer lit pixels
    bool alert;  // red pixels
  } const cases[] = {
      {kAltitudeButton, 1, true, false},  // below 10,000 ft
      {kAltitudeButton, 3, true, false},  // above 24,500 ft
      {kTrailButton, 1, false, false},   {kTrendButton, 1, false, false},  {kDeclutterButton, 1, false, false},
      {kConflictButton, 1, false, true}, {kLeaderButton, 1, false, false}, {kHeadingUpButton, 1, false, false},
      {kMapButton, 1, false, false},  // runways, airports, navaids
      {kMapButton, 2, false, false},  // everything
  };
  for (const Case& c : cases) {
    const std::vector<std::string> clicks(c.presses, ClickScript(c.button));
    const std::vector<uint32_t> after = GaugeOnTheScope(update, clicks);
    ASSERT_EQ(after.size(), before.size()) << c.button;
    const PixelCounts counts = Count(after);
    EXPECT_GT(Differing(before, after), 100) << c.button << " x" << c.presses;
    if (c.hides) {
      EXPECT_LT(counts.lit, plain.lit * 9 / 10) << c.button << " x" << c.presses;
    }
    EXPECT_EQ(counts.red > 30, c.alert) << c.button << ": " << counts.red << " red pixels";
  }
  // MAP ALL adds the coastlines, boundaries, fixes and routes to MAP NAV.
  const std::string map = ClickScript(kMapButton);
  const PixelCounts nav = Count(GaugeOnTheScope(update, {map}));
  const PixelCounts all = Count(GaugeOnTheScope(update, {map, map}));
  EXPECT_GT(all.lit, nav.lit + 1000) << "MAP NAV " << nav.lit << ", MAP ALL " << all.lit << " lit pixels";
}

}  // namespace
