// What the window tells of the organisation's policies (loadManaged): each
// locked member with the file that sets it, the organisation's sources, and
// whether the user's own sources are allowed.

// Until the window tells, or when no policy is in force.
export const unmanaged = { locks: [], organisation_sources: [], user_sources_allowed: true };

// The record as the page keeps it: a member the window left out reads as
// unmanaged, never as a lock.
export function readManaged(told) {
  const list = (value) => (Array.isArray(value) ? value : []);
  return {
    locks: list(told?.locks).filter((lock) => typeof lock?.member === "string"),
    organisation_sources: list(told?.organisation_sources),
    user_sources_allowed: told?.user_sources_allowed !== false,
  };
}

// The lock on a member, or undefined.
export function lockOn(managed, member) {
  return managed.locks.find((lock) => lock.member === member);
}

// The rotation is read-only while it is locked, and while a remote list
// stands in its place.
export function rotationLock(managed) {
  return lockOn(managed, "rotation") ?? lockOn(managed, "remote_rotation");
}

// "Set by your organisation (50-site.json)", in the page's language.
export function lockedText(strings, lock) {
  return strings.set_by_organisation.replace("{file}", lock.file_name ?? lock.file ?? "");
}

// What the details call a member: its name in the page's language, or the
// member's own name for one this page does not know.
export function memberLabel(strings, member) {
  return strings[`member_${member}`] ?? member;
}
