/*
 * Decides whether a rotation has any effect on a run.
 */
#include "settings/rotation.h"

namespace velune {

bool rotation_in_use(const Rotation& rotation) {
  return rotation.enabled && !rotation.pages.empty();
}

}  // namespace velune
