import {
  Button,
  Dialog,
  DialogActions,
  DialogBody,
  DialogContent,
  DialogSurface,
  DialogTitle,
  DialogTrigger,
  Input,
} from "@fluentui/react-components";
import { useState } from "react";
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
            <div className={styles.inputGroup}>
              <Input
                className={styles.input}
                placeholder={strings.uri_placeholder}
                aria-label={strings.uri_placeholder}
                value={text}
                onChange={(_event, data) => setText(data.value)}
              />
              <Button
                onClick={async () => {
                  const path = await chooseFile();
                  if (path !== "") setText(path);
                }}
              >
                {strings.choose_file}
              </Button>
            </div>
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
