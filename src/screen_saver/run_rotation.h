// Where a run's rotation comes from. A list from a server, when the
// settings name one (an organisation's policy) and one has been accepted,
// stands first: it is what the admin of many screens publishes for all of
// them. Before any list is accepted, or while the accepted one shows
// nothing (switched off or empty), the rotation of the settings (the
// organisation's locked one, else the user's) or, without one, the selected
// page. The list is fetched in the background and never delays the start.
#pragma once

#include <functional>
#include <memory>

#include "remote_list/remote_list.h"
#include "screen_saver/screen_rotation.h"
#include "settings/effective_settings.h"

namespace velune {

struct RunRotation {
  RotationFeed feed;                             // no plan: the selected page
  std::shared_ptr<const RotationPlan> settings;  // the settings' own rotation, if in use
  std::unique_ptr<RemoteList> remote;            // last: its calls point at the feed
};

// Plans the rotation the run starts with and, when the settings name a
// list from a server, keeps it up to date: `changed` is called whenever
// the feed holds a new plan. The record must stay where it is while the
// run lasts.
void start_run_rotation(RunRotation& rotation, const EffectiveSettings& settings,
                        std::function<void()> changed);

}  // namespace velune
