# Sourced by the install checks: fail() records a failed check and goes on,
# so one run reports every failure; finish() ends the script with them.
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
finish() {
  ((failures == 0)) || exit 1
  echo "$*"
}
