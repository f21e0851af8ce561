import { Tooltip, makeStyles, tokens } from "@fluentui/react-components";
import { LockClosedRegular } from "@fluentui/react-icons";
import { lockedText } from "./managed.js";

export const useLockStyles = makeStyles({
  badge: {
    display: "inline-flex",
    alignItems: "center",
    justifyContent: "center",
    flexShrink: 0,
    width: "24px",
    height: "24px",
    fontSize: "16px",
    borderRadius: tokens.borderRadiusMedium,
    color: tokens.colorNeutralForeground3,
    ":focus-visible": {
      outline: `2px solid ${tokens.colorStrokeFocus2}`,
    },
  },
  // A tooltip that says what locks a control, under what else it says:
  // wide enough for the words and a file name on one line.
  lockedTooltip: {
    maxWidth: "320px",
  },
  lockLine: {
    marginTop: "2px",
  },
  // The mark of the organisation's sources, on one line in any language.
  organisationMark: {
    flexShrink: 0,
    whiteSpace: "nowrap",
  },
});

// The lock beside a control the organisation has set: its tooltip, and its
// accessible name, say which file sets it. With its tooltip it takes the
// focus, so that the tooltip comes to the keyboard too; without (inside
// something whose own tooltip says it) it is only named.
export function LockBadge({ lock, strings, withTooltip = true }) {
  const styles = useLockStyles();
  const text = lockedText(strings, lock);
  if (!withTooltip) {
    return (
      <span role="img" aria-label={text} data-lock={lock.member} className={styles.badge}>
        <LockClosedRegular />
      </span>
    );
  }
  return (
    <Tooltip content={text} relationship="label" positioning="above">
      <span role="img" tabIndex={0} data-lock={lock.member} className={styles.badge}>
        <LockClosedRegular />
      </span>
    </Tooltip>
  );
}
