/*
 * Reads a scenario from JSON in two passes and reports the first problem with its place.
 * LoadScenario gets the file's text and hands it to ParseScenario, which has nlohmann's event
 * parser drive BoundedBuilder to make the document. ReadScenario then walks the document through
 * ObjectReader, which checks keys, types and ranges. Syntax errors and exceeded limits come back
 * through the builder's error text; content errors are thrown as Problem and caught in
 * ParseScenario. The caller's scenario is assigned only after everything has been read, so a
 * failure leaves it as it was.
 */
#include "Scenario.h"

#include <initializer_list>
#include <sstream>

#include <nlohmann/json.hpp>

#include "InputFile.h"

namespace sim {

namespace {

using nlohmann::json;

constexpr size_t kMaxPlayers = 256;  // records in the gauge's table
constexpr size_t kMaxPlayerName = 128;

// Where in the document a value sits (a JSON pointer) and what is wrong.
struct Problem {
  std::string path;
  std::string what;
};

// The article is part of the name so that it fits after "got" in a message. The default covers the
// signed, unsigned and floating kinds of number.
const char* TypeName(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    case json::value_t::discarded: return "nothing";
    default: return "a number";
  }
}

// Stream formatting drops trailing zeros, so a limit shows as 200000 and not as 200000.000000.
std::string Show(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// One JSON object being read: every key must be known, and each value is
// checked where it is taken.
class ObjectReader {
 public:
  // Refusing unknown keys means a misspelt optional key is reported instead of its default being
  // used silently. The reader keeps a reference to the value, so the document must outlive it.
  ObjectReader(const json& value, std::string path, std::initializer_list<const char*> keys)
      : object_(value), path_(std::move(path)) {
    if (!value.is_object()) throw Problem{Where(), std::string("expected an object, got ") + TypeName(value)};
    for (const auto& item : value.items()) {
      bool known = false;
      for (const char* key : keys) known = known || item.key() == key;
      if (!known) throw Problem{path_ + "/" + Excerpt(item.key()), "unknown key"};
    }
  }

  bool Has(const char* key) const { return object_.contains(key); }
  // The root's path is empty, so its keys come out as "/players"; Where shows the root itself as
  // "/".
  std::string PathOf(const char* key) const { return path_ + "/" + key; }
  const json& At(const char* key) const {
    if (!Has(key)) throw Problem{PathOf(key), "missing"};
    return object_.at(key);
  }

  double Number(const char* key, double low, double high) const {
    const json& value = At(key);
    if (!value.is_number()) throw Problem{PathOf(key), std::string("expected a number, got ") + TypeName(value)};
    const double number = value.get<double>();
    // Both limits are allowed. The negated form would refuse a NaN too, since every comparison
    // with one is false.
    if (!(number >= low && number <= high)) {
      throw Problem{PathOf(key), Show(number) + " is outside " + Show(low) + " to " + Show(high)};
    }
    return number;
  }
  // The fallback stands in for a missing key only and is not checked against the range. A key that
  // is present with null is still refused as not a number.
  double Number(const char* key, double low, double high, double fallback) const {
    return Has(key) ? Number(key, low, high) : fallback;
  }

  // A missing key gives an empty string, not an error. The limit counts bytes, so a letter outside
  // ASCII uses up more than one.
  std::string Text(const char* key, size_t maxBytes) const {
    if (!Has(key)) return std::string();
    const json& value = At(key);
    if (!value.is_string()) throw Problem{PathOf(key), std::string("expected a string, got ") + TypeName(value)};
    std::string text = value.get<std::string>();
    if (text.size() > maxBytes) {
      throw Problem{PathOf(key),
                    "is " + std::to_string(text.size()) + " bytes long, at most " + std::to_string(maxBytes) + " fit"};
    }
    // JSON can write a NUL as an escape, and code that reads the text as a C string would end
    // there.
    if (text.find('\0') != std::string::npos) throw Problem{PathOf(key), "contains a NUL character"};
    return text;
  }

  std::string Where() const { return path_.empty() ? "/" : path_; }

 private:
  const json& object_;
  std::string path_;
};

constexpr double kAnyAltitudeLow = -2000.0;
constexpr double kAnyAltitudeHigh = 200000.0;
constexpr double kAnySpeedHigh = 5000.0;
constexpr size_t kAnyTextBytes = 1000;
constexpr double kAnyVerticalSpeed = 20000.0;  // feet per minute, either way

// A climb or descent: "verticalSpeedFeetPerMinute" and where it ends,
// "levelOffFeet" (optional).
template <typename Mover>
void ReadClimb(const ObjectReader& reader, Mover& mover) {
  mover.verticalSpeedFeetPerMinute =
      reader.Number("verticalSpeedFeetPerMinute", -kAnyVerticalSpeed, kAnyVerticalSpeed, 0.0);
  if (reader.Has("levelOffFeet")) mover.levelOffFeet = reader.Number("levelOffFeet", kAnyAltitudeLow, kAnyAltitudeHigh);
}

// Either absolute ("latitude", "longitude") or relative to the own
// aircraft's start ("bearingDegrees" true, "rangeNm").
GeoPoint ReadPosition(const ObjectReader& reader, const GeoPoint* origin) {
  // A null origin marks the own aircraft, whose position the relative ones are measured from, so
  // it cannot be relative itself.
  if (origin == nullptr) {
    for (const char* key : {"bearingDegrees", "rangeNm"}) {
      if (reader.Has(key)) throw Problem{reader.PathOf(key), "the own aircraft needs latitude and longitude"};
    }
  }
  // One key of a pair is enough to choose the form; the missing partner is then reported when it
  // is read. "bearingDegrees" alone gives "rangeNm: missing", and with no key at all "latitude" is
  // the one reported.
  const bool absolute = reader.Has("latitude") || reader.Has("longitude");
  const bool relative = origin != nullptr && (reader.Has("bearingDegrees") || reader.Has("rangeNm"));
  if (absolute && relative) {
    throw Problem{reader.Where(), "give latitude and longitude, or bearingDegrees and rangeNm, not both"};
  }
  if (relative) {
    const double bearing = reader.Number("bearingDegrees", 0.0, 360.0);
    const double range = reader.Number("rangeNm", 0.0, 5000.0);
    // A range of 0 is allowed and puts the aircraft at the origin.
    return Destination(*origin, bearing, range);
  }
  return {reader.Number("latitude", -90.0, 90.0), reader.Number("longitude", -180.0, 180.0)};
}

// A position and "altitudeFeet" are required; the rest falls back to empty text, zero or, for the
// ground, the field's elevation.
ScenarioAircraft ReadAircraft(const json& value, const std::string& path, const GeoPoint* origin,
                              double fieldElevationFeet) {
  const ObjectReader reader(
      value, path,
      {"atcId", "name", "latitude", "longitude", "bearingDegrees", "rangeNm", "altitudeFeet", "groundElevationFeet",
       "headingTrue", "groundSpeedKnots", "verticalSpeedFeetPerMinute", "levelOffFeet"});
  ScenarioAircraft aircraft;
  aircraft.atcId = reader.Text("atcId", kAnyTextBytes);
  aircraft.name = reader.Text("name", kAnyTextBytes);
  aircraft.position = ReadPosition(reader, origin);
  aircraft.altitudeFeet = reader.Number("altitudeFeet", kAnyAltitudeLow, kAnyAltitudeHigh);
  aircraft.groundElevationFeet =
      reader.Number("groundElevationFeet", kAnyAltitudeLow, kAnyAltitudeHigh, fieldElevationFeet);
  aircraft.headingTrue = reader.Number("headingTrue", 0.0, 360.0, 0.0);
  aircraft.groundSpeedKnots = reader.Number("groundSpeedKnots", 0.0, kAnySpeedHigh, 0.0);
  ReadClimb(reader, aircraft);
  return aircraft;
}

// Players have no "atcId" or "groundElevationFeet", so either key is refused here as unknown.
ScenarioPlayer ReadPlayer(const json& value, const std::string& path, const GeoPoint& origin) {
  const ObjectReader reader(value, path,
                            {"name", "latitude", "longitude", "bearingDegrees", "rangeNm", "altitudeFeet",
                             "headingTrue", "groundSpeedKnots", "verticalSpeedFeetPerMinute", "levelOffFeet"});
  ScenarioPlayer player;
  player.name = reader.Text("name", kMaxPlayerName);
  player.position = ReadPosition(reader, &origin);
  player.altitudeFeet = reader.Number("altitudeFeet", kAnyAltitudeLow, kAnyAltitudeHigh);
  player.headingTrue = reader.Number("headingTrue", 0.0, 360.0, 0.0);
  player.groundSpeedKnots = reader.Number("groundSpeedKnots", 0.0, kAnySpeedHigh, 0.0);
  ReadClimb(reader, player);
  return player;
}

// The result refers into the document and is valid only as long as the document is.
const json& ReadArray(const ObjectReader& reader, const char* key) {
  const json& value = reader.At(key);
  if (!value.is_array()) throw Problem{reader.PathOf(key), std::string("expected an array, got ") + TypeName(value)};
  return value;
}

Scenario ReadScenario(const json& document) {
  const ObjectReader reader(document, "",
                            {"magneticVariation", "fieldElevationFeet", "ownAircraft", "aiAircraft", "players"});
  Scenario scenario;
  scenario.magneticVariation = reader.Number("magneticVariation", -180.0, 180.0, 0.0);
  const double field = reader.Number("fieldElevationFeet", kAnyAltitudeLow, kAnyAltitudeHigh, 0.0);
  // The field elevation and the own aircraft come first, because the lists below use them as the
  // default ground and the origin.
  scenario.own = ReadAircraft(reader.At("ownAircraft"), "/ownAircraft", nullptr, field);
  const GeoPoint origin = scenario.own.position;
  if (reader.Has("aiAircraft")) {
    const json& list = ReadArray(reader, "aiAircraft");
    for (size_t i = 0; i < list.size(); ++i) {
      // The index in the path counts from 0, as in a JSON pointer: the first aircraft is
      // "/aiAircraft/0".
      scenario.ai.push_back(ReadAircraft(list[i], "/aiAircraft/" + std::to_string(i), &origin, field));
    }
  }
  if (reader.Has("players")) {
    const json& list = ReadArray(reader, "players");
    // Checked before any player is read, so too long a list is reported ahead of errors within its
    // entries.
    if (list.size() > kMaxPlayers) {
      throw Problem{"/players",
                    std::to_string(list.size()) + " players, the gauge's table holds " + std::to_string(kMaxPlayers)};
    }
    for (size_t i = 0; i < list.size(); ++i) {
      scenario.players.push_back(ReadPlayer(list[i], "/players/" + std::to_string(i), origin));
    }
  }
  return scenario;
}

// nlohmann's messages begin with "[json.exception...] parse error at line
// L, column C: "; the rest says what is wrong.
std::string SyntaxReason(const char* message) {
  std::string text = message;
  const auto column = text.find("column ");
  // Searching from "column " skips any earlier colon; a message without that word is searched from
  // its start.
  const auto colon = text.find(": ", column == std::string::npos ? 0 : column);
  const std::string reason = colon == std::string::npos ? text : text.substr(colon + 2);
  // "...; last read: '<the token so far>'; expected ..." quotes the input.
  const std::string lastRead = "last read: '";
  const auto quoted = reason.find(lastRead);
  if (quoted == std::string::npos) return reason;
  const auto start = quoted + lastRead.size();
  const auto end = reason.rfind('\'');
  // With no closing quote, rfind finds the opening one, just before start, and the text is
  // returned uncut.
  if (end < start) return reason;
  return reason.substr(0, start) + Excerpt(reason.substr(start, end - start)) + reason.substr(end);
}

// Line and column (from 1) of the byte at which parsing stopped.
std::string Place(const std::string& text, size_t byte) {
  size_t line = 1;
  size_t column = 1;
  for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A scenario nests three deep and holds some ten values per aircraft; these
// keep a file of brackets or of small values from taking gigabytes.
constexpr size_t kMaxDepth = 32;
// Containers count as values too, since Open places them through Add; keys do not.
constexpr size_t kMaxValues = 1000000;

// Builds the document as nlohmann's own parser does, but stops at the limits
// above, and says where a number overflowed a double, which nlohmann's
// parser reports as an exception without a place.
class BoundedBuilder final : public json::json_sax_t {
 public:
  // Both references are kept, so the text and the root must outlive the builder.
  BoundedBuilder(const std::string& text, json& root) : text_(text), root_(root) {}

  // In this and the callbacks below, returning false makes the parser stop at once, and sax_parse
  // then returns false.
  bool null() override { return Add(nullptr) != nullptr; }
  bool boolean(bool value) override { return Add(value) != nullptr; }
  bool number_integer(json::number_integer_t value) override { return Add(value) != nullptr; }
  bool number_unsigned(json::number_unsigned_t value) override { return Add(value) != nullptr; }
  bool number_float(json::number_float_t value, const json::string_t&) override { return Add(value) != nullptr; }
  bool string(json::string_t& value) override { return Add(std::move(value)) != nullptr; }
  // The text parser has no binary values to report, but the interface demands the method.
  bool binary(json::binary_t&) override { return Refuse("binary values are not JSON text"); }
  bool start_object(std::size_t) override { return Open(json::object()); }
  // One stored key is enough despite nesting: the value follows its key directly, and an object or
  // array is placed in its parent by Open before any inner key overwrites this one.
  bool key(json::string_t& key) override {
    key_ = std::move(key);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(json::array()); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t byte, const std::string& token, const json::exception& e) override {
    // An overflowing number is reported where it begins, a syntax error
    // where the parser stopped.
    if (e.id == 406) {
      // byte is the last one of the number, so its length is taken off to find the start. In {"a":
      // 1e999} the number ends at byte 11 and is 5 long: 11 - 5 + 1 gives column 7.
      return Refuse(Place(text_, byte - token.size() + 1) + ": " + Excerpt(token) + " is out of the range of a double");
    }
    return Refuse(Place(text_, byte) + ": " + SyntaxReason(e.what()));
  }

  const std::string& Error() const { return error_; }

 private:
  bool Refuse(const std::string& what) {
    error_ = what;
    return false;
  }

  // Puts the value where the parser is: the root, the end of the innermost
  // array, or the innermost object's last key (a repeated key keeps its
  // last value, as nlohmann's parser does).
  json* Add(json&& value) {
    if (++values_ > kMaxValues) {
      Refuse("more than " + std::to_string(kMaxValues) + " values");
      return nullptr;
    }
    // The root may be any kind of value here; ReadScenario refuses one that is not an object.
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    json& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }

  // Containers below the innermost one are never added to while it is
  // open, so the addresses kept here stay valid.
  bool Open(json&& container) {
    // Tested before the container is added: 32 may be open at once, and the 33rd is refused.
    if (open_.size() >= kMaxDepth) return Refuse("arrays and objects nested deeper than " + std::to_string(kMaxDepth));
    json* placed = Add(std::move(container));
    if (placed == nullptr) return false;
    open_.push_back(placed);
    return true;
  }

  bool Close() {
    // The parser reports an end only after its matching start, so the stack is not empty here.
    open_.pop_back();
    return true;
  }

  const std::string& text_;
  json& root_;
  std::vector<json*> open_;
  std::string key_;
  size_t values_ = 0;
  std::string error_;
};

}  // namespace

bool ParseScenario(const std::string& text, Scenario& scenario, std::string& error) {
  json document;
  BoundedBuilder builder(text, document);
  // The parser is strict by default, so anything but white space after the document is an error
  // too.
  if (!json::sax_parse(text, &builder)) {
    error = builder.Error().empty() ? "cannot be read as JSON" : builder.Error();
    return false;
  }
  try {
    scenario = ReadScenario(document);
  } catch (const Problem& problem) {
    // Gives, for example, "/players/3/altitudeFeet: missing".
    error = problem.path + ": " + problem.what;
    return false;
  }
  return true;
}

bool LoadScenario(const std::string& path, Scenario& scenario, std::string& error) {
  std::string text;
  std::string problem;
  if (!ReadInputFile(path, text, problem)) {
    error = "scenario " + path + ": " + problem;
    return false;
  }
  if (!ParseScenario(text, scenario, error)) {
    // Puts the file's name in front of the message ParseScenario left in error; the right side is
    // built in full before it replaces the old text.
    error = "scenario " + path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace sim
