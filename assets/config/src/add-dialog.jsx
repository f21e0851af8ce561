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
import { useStyles } from "./styles.js";

// "Add custom screen saver": an address typed or chosen as a local file,
// added under its own address as its name. Every opening and closing starts
// the field afresh; `onOpenChange` hears both.
export function AddDialog({ strings, chooseFile, onAdd, onOpenChange }) {
  const styles = useStyles();
  const [text, setText] = useState("");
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
