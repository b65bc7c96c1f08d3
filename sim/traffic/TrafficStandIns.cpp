/*
 * Connects the traffic model to the host and the gauge. Attach comes first and sets the starting
 * clock; each Sync then moves the model by the time passed and publishes the result.
 */
#include "TrafficStandIns.h"

namespace sim {

// The interface refers to the model and the provider to the interface, so the members must stay
// declared in that order.
TrafficStandIns::TrafficStandIns(PanelHost& host, Scenario scenario, std::string gaugePath)
    : host_(host), model_(std::move(scenario)), info_(model_), provider_(info_), gauge_(std::move(gaugePath)) {}

// The host was given a pointer to a member of this object, so it must still exist here.
TrafficStandIns::~TrafficStandIns() { host_.OfferInterface("ITrafficInfo", nullptr); }

bool TrafficStandIns::Attach(std::string& error) {
  host_.OfferInterface("ITrafficInfo", &provider_);
  if (!gauge_.Load(error)) return false;
  // Starting from the present clock keeps the first Sync from moving the traffic by all the time
  // before.
  clock_ = host_.SimVariable(kTokenHostClock);
  Publish();
  return true;
}

void TrafficStandIns::Sync() {
  const double now = host_.SimVariable(kTokenHostClock);
  model_.Advance(now - clock_);
  clock_ = now;
  Publish();
}

void TrafficStandIns::Publish() {
  host_.SetSimVariable(kTokenOwnLatitude, LatitudeToRaw(model_.Own().position.latitude));
  host_.SetSimVariable(kTokenOwnLongitude, LongitudeToRaw(model_.Own().position.longitude));
  host_.SetSimVariable(kTokenMagneticVariation, model_.MagneticVariation());
  // Names made once: a frame of the simulator allocates nothing for them.
  static const std::string heading = kOwnHeadingVariable;
  static const std::string groundSpeed = kOwnGroundSpeedVariable;
  static const std::string altitude = kOwnAltitudeVariable;
  host_.SetVariable(heading, model_.Own().headingTrue);
  host_.SetVariable(groundSpeed, model_.Own().groundSpeedKnots);
  host_.SetVariable(altitude, model_.Own().altitudeFeet);
  gauge_.Publish(model_.Players());
}

}  // namespace sim
