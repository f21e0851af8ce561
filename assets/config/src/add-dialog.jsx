import {
  Button,
  Dialog,
  DialogActions,
  DialogBody,
  DialogContent,
  DialogSurface,
  DialogTitle,
  DialogTrigger,
} from "@fluentui/react-components";
import { useState } from "react";
import { AddressField } from "./address-field.jsx";
import { LockedButton } from "./locked-button.jsx";
import { useStyles } from "./styles.js";

// "Add custom screen saver": an address typed or chosen as a local file,
// added under its own address as its name. Every opening and closing starts
// the field afresh; `onOpenChange` hears both. While the organisation
// allows no sources of the user's own (`lock`), only the locked button.
export function AddDialog({ strings, chooseFile, onAdd, onOpenChange, lock }) {
  const styles = useStyles();
  const [text, setText] = useState("");
  if (lock) {
    return (
      <LockedButton lock={lock} strings={strings}>
        {strings.add_custom_screen_saver}
      </LockedButton>
    );
  }
  return (
    <Dialog
      onOpenChange={(_event, data) => {
        setText("");
        onOpenChange(data.open);
      }}
    >
      <DialogTrigger disableButtonEnhancement>
        <Button>{strings.add_custom_screen_saver}</Button>
      </DialogTrigger>
      <DialogSurface>
        <DialogBody>
          <DialogTitle>{strings.add_custom_screen_saver}</DialogTitle>
          <DialogContent>
            <AddressField
              className={styles.inputGroup}
              value={text}
              onChange={setText}
              strings={strings}
              chooseFile={chooseFile}
              inputProps={{ "aria-label": strings.uri_placeholder }}
            />
          </DialogContent>
          <DialogActions>
            <DialogTrigger disableButtonEnhancement>
              <Button appearance="secondary">{strings.cancel}</Button>
            </DialogTrigger>
            <DialogTrigger disableButtonEnhancement>
              <Button appearance="primary" onClick={() => text !== "" && onAdd(text)}>
                {strings.add}
              </Button>
            </DialogTrigger>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}
