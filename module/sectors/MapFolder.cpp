// The parts of the map folder that are the same on every platform.
#include "MapFolder.h"

#include <algorithm>
#include <string>
#include <type_traits>

namespace pelmora::sectors {

namespace {

size_t Length(const PathChar* text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

PathChar Lower(PathChar c) { return c >= 'A' && c <= 'Z' ? static_cast<PathChar>(c - 'A' + 'a') : c; }

// Code units compared without sign (UTF-8 bytes after ASCII), ASCII letters
// without case.
uint32_t OrderOf(PathChar c) { return static_cast<std::make_unsigned_t<PathChar>>(Lower(c)); }

// `ending` must be in lower case, as only the name's letters are lowered. A name no longer than
// the ending is refused, so ".sct" alone does not count and the index below cannot wrap.
bool EndsWith(const PathChar* name, size_t length, const char* ending) {
  const size_t size = std::char_traits<char>::length(ending);
  if (length <= size) return false;
  for (size_t i = 0; i < size; ++i) {
    if (Lower(name[length - size + i]) != static_cast<PathChar>(ending[i])) return false;
  }
  return true;
}

}  // namespace

bool Path::Append(const PathChar* more, size_t count) {
  // One place is kept for the NUL: at length 4090, 5 more characters end at 4095 with the NUL in
  // the last place, and 6 are refused.
  if (count >= kMaxPath - length) return false;
  std::copy(more, more + count, text + length);
  length += count;
  text[length] = 0;
  return true;
}

bool Path::Append(const PathChar* more) { return Append(more, Length(more)); }

bool Path::RemoveLastPart() {
  size_t at = length;
  while (at > 0 && text[at - 1] != kPathSeparator && text[at - 1] != '/') --at;
  // Without a separator the path stays as it was. Otherwise the separator goes too: "/a/b" gives
  // at = 3 and length 2, "/a".
  if (at == 0) return false;
  length = at - 1;
  text[length] = 0;
  return true;
}

bool Path::Join(const PathChar* name, size_t count) {
  const size_t before = length;
  const PathChar separator[1] = {kPathSeparator};
  if (Append(separator, 1) && Append(name, count)) return true;
  length = before;
  text[length] = 0;
  return false;
}

bool IsSectorFileName(const PathChar* name, size_t length) {
  return EndsWith(name, length, ".sct") || EndsWith(name, length, ".sct2");
}

bool FileNames::Add(const PathChar* name, size_t length) {
  const size_t start = chars_.Size();
  const PathChar end = 0;
  // The offset goes in last, so a name counts only once its characters and NUL are stored; on
  // failure the characters are taken off again.
  if (!chars_.Append(name, length) || !chars_.Push(end) || !starts_.Push(static_cast<uint32_t>(start))) {
    chars_.Resize(start);
    return false;
  }
  return true;
}

size_t FileNames::Length(size_t i) const { return sectors::Length(Name(i)); }

void FileNames::Sort() {
  const PathChar* chars = chars_.Data();
  std::sort(starts_.begin(), starts_.end(), [chars](uint32_t a, uint32_t b) {
    const PathChar* x = chars + a;
    const PathChar* y = chars + b;
    // Only the offsets are sorted, the characters stay put. NUL is the lowest code, so "a.sct"
    // comes before "a.sct2".
    for (; *x != 0 && OrderOf(*x) == OrderOf(*y); ++x, ++y) {
    }
    return OrderOf(*x) < OrderOf(*y);
  });
}

}  // namespace pelmora::sectors
