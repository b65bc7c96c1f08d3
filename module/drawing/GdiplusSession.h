// One GDI+ start-up and its shut-down. Each scope holds one, declared before
// everything it draws with, so that its pens, fonts and graphics object are
// gone before GDI+ is shut down under them.
//
// GDI+'s generic sans-serif family belongs to GDI+ as a whole: it is fetched
// once, on first need, and forgotten when the module's last session ends, so
// that a later session fetches it afresh instead of using a stale handle.
#pragma once

#include <cstdint>

#include "GdiplusFlat.h"

namespace pelmora::gdi {

class GdiplusSession {
 public:
  GdiplusSession();
  ~GdiplusSession();
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;

  gdip::Status StartupStatus() const { return startupStatus_; }

 private:
  uintptr_t token_ = 0;
  gdip::Status startupStatus_ = gdip::Ok;
};

// The generic family and GDI+'s answer when it was asked (the answer is kept
// and not asked again while sessions last). Not to be deleted.
struct GenericFamily {
  gdip::GpFontFamily* family;  // null when GDI+ gave none
  gdip::Status status;
};
GenericFamily GenericSansSerifFamily();

}  // namespace pelmora::gdi
