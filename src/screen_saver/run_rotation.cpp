#include "screen_saver/run_rotation.h"

#include <iostream>
#include <utility>

#include "settings/remote_state.h"

namespace velune {

namespace {

// The list's plan, or the settings' when the list shows nothing.
std::shared_ptr<const RotationPlan> plan_of_list(const RunRotation& rotation,
                                                 const Rotation& list) {
  return rotation_in_use(list) ? plan_rotation(list) : rotation.settings;
}

}  // namespace

void start_run_rotation(RunRotation& rotation, const EffectiveSettings& settings,
                        std::function<void()> changed) {
  if (rotation_in_use(settings.rotation)) rotation.settings = plan_rotation(settings.rotation);
  rotation.feed.plan = rotation.settings;
  if (!settings.remote_rotation) return;
  const std::string host_name = machine_host_name();
  const auto folder = remote_state_folder();
  if (!folder) {
    std::cerr << "velune: no home folder to keep the rotation list from "
              << shown_address(*settings.remote_rotation, host_name) << " in; it is not fetched\n";
    return;
  }
  rotation.remote =
      start_remote_list(*settings.remote_rotation, RemoteListOptions{*folder, host_name},
                        [&rotation, changed = std::move(changed)](const Rotation& list) {
                          auto plan = plan_of_list(rotation, list);
                          // A list that shows nothing, with nothing of the settings to show
                          // instead: the screens keep what they show.
                          if (!plan) return;
                          rotation.feed.plan = std::move(plan);
                          changed();
                        });
  if (const auto& kept = rotation.remote->list()) {
    if (auto plan = plan_of_list(rotation, *kept)) rotation.feed.plan = std::move(plan);
  }
}

}  // namespace velune
