import {
  Button,
  MessageBar,
  MessageBarActions,
  MessageBarBody,
  MessageBarTitle,
} from "@fluentui/react-components";
import { LockClosedRegular } from "@fluentui/react-icons";
import { useState } from "react";
import { ManagedDetails } from "./managed-details.jsx";

// At the top of the window while any policy is in force: "Some settings are
// managed by your organisation", and Details, which lists each locked
// setting with the file that sets it. `onOpenChange` hears the details open
// and close (the preview pane makes way for them).
export function ManagedBar({ managed, strings, onOpenChange }) {
  const [open, setOpen] = useState(false);
  if (managed.locks.length === 0) return null;
  const show = (now) => {
    setOpen(now);
    onOpenChange(now);
  };
  return (
    <>
      <MessageBar intent="info" layout="singleline" icon={<LockClosedRegular />}>
        <MessageBarBody>
          <MessageBarTitle>{strings.managed_message}</MessageBarTitle>
        </MessageBarBody>
        <MessageBarActions>
          <Button onClick={() => show(true)}>{strings.details}</Button>
        </MessageBarActions>
      </MessageBar>
      <ManagedDetails open={open} locks={managed.locks} strings={strings} onClose={() => show(false)} />
    </>
  );
}
