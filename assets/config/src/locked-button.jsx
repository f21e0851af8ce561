import { Button, Tooltip } from "@fluentui/react-components";
import { LockClosedRegular } from "@fluentui/react-icons";
import { lockedText } from "./managed.js";

// A button the organisation's policy turns off: it shows the lock and stays
// focusable (disabled buttons take neither the pointer nor the keyboard, so
// their tooltip would never show), and its tooltip names the file.
export function LockedButton({ lock, strings, children, ...props }) {
  return (
    <Tooltip content={lockedText(strings, lock)} relationship="description" positioning="above">
      <Button {...props} disabledFocusable icon={<LockClosedRegular />} data-lock={lock.member}>
        {children}
      </Button>
    </Tooltip>
  );
}
