/*
 * Plays the host by answering from public lists that a test fills before the module runs, and by
 * noting in public fields what was asked, for the test to check afterwards. Each list has its own
 * position, which RoundRobin moves on, so the order of the calls decides which answer comes next.
 * The object id never selects an answer.
 */
#include "ScriptedTraffic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace fake {

namespace {

constexpr uint32_t kMostIdsWritten = 556;  // the module keeps room for this many

template <typename T>
const T* RoundRobin(const std::vector<T>& answers, size_t& next) {
  // Leaving here keeps the position where it is and avoids a remainder by zero.
  if (answers.empty()) return nullptr;
  const T* answer = &answers[next % answers.size()];
  ++next;
  return answer;
}

}  // namespace

void ScriptedTraffic::Reset() { *this = ScriptedTraffic(); }

uint32_t ScriptedTraffic::GetVariableId(const char*) {
  const uint32_t* id = RoundRobin(variableIds, nextVariableId_);
  return id != nullptr ? *id : 0;
}

uint32_t ScriptedTraffic::GetUnitId(const char* name) { return GetVariableId(name); }

uint32_t ScriptedTraffic::QueryAircraft(double radiusMetres, uint32_t maxCount, uint32_t* objectIds) {
  lastRadiusMetres = radiusMetres;
  lastMaxCount = maxCount;
  // Caps the writes alone; countReported goes back as scripted and may exceed maxCount or what was
  // written.
  const uint32_t written = std::min(idsWritten, kMostIdsWritten);
  for (uint32_t i = 0; i < written; ++i) objectIds[i] = kFirstObjectId + i;
  return countReported;
}

void ScriptedTraffic::GetAircraftValue(uint32_t objectId, uint32_t, uint32_t, double* value, uint32_t) {
  highestIdRead = std::max(highestIdRead, objectId);
  const std::optional<double>* answer = RoundRobin(values, nextValue_);
  // An entry without a value uses up its turn but leaves *value untouched.
  if (answer != nullptr && answer->has_value()) *value = **answer;
}

void ScriptedTraffic::GetAircraftText(uint32_t objectId, uint32_t, char* buffer, uint32_t size, uint32_t) {
  if (textsNameTheObject) {
    std::snprintf(buffer, size, "ID%u", objectId);
    return;
  }
  const std::string* text = RoundRobin(texts, nextText_);
  if (text == nullptr) return;
  // With size 4, "ABC" gets its terminator and "ABCD" fills the buffer without one.
  const size_t length = std::min<size_t>(text->size(), size);
  std::memcpy(buffer, text->data(), length);
  if (length < size) buffer[length] = '\0';
}

uint32_t ScriptedTraffic::IsReducedMode() {
  const uint32_t* answer = RoundRobin(reducedMode, nextReduced_);
  return answer != nullptr ? *answer : 0;
}

const char* ScriptedTraffic::GetAircraftName(uint32_t) {
  const Name* name = RoundRobin(names, nextName_);
  if (name == nullptr) return "";
  if (name->null) return nullptr;
  // This frees the previous name, so a pointer kept from an earlier call dangles.
  lastName_.reset(new char[name->bytes.size()]);
  std::memcpy(lastName_.get(), name->bytes.data(), name->bytes.size());
  return lastName_.get();
}

}  // namespace fake
