#include "TrafficTarget.h"

namespace pelmora {

void TrafficTarget::SetCallsign(const char* text) {
  int length = 0;
  while (length < kCallsignCapacity - 1 && text[length] != '\0') {
    callsign[length] = text[length];
    ++length;
  }
  callsign[length] = '\0';
  // One byte, one 16-bit unit of the same value (Latin-1 for bytes above 127).
  for (int i = 0; i < length; ++i) callsignWide[i] = static_cast<unsigned char>(callsign[i]);
  callsignWide[length] = 0;
}

}  // namespace pelmora
