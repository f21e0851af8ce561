import {
  Button,
  Dialog,
  DialogActions,
  DialogBody,
  DialogContent,
  DialogSurface,
  DialogTitle,
  Field,
  Input,
} from "@fluentui/react-components";
import { useState } from "react";
import { AddressField } from "./address-field.jsx";
import { useStyles } from "./styles.js";

// Edits a custom entry's name and address. An empty name takes the address;
// an address that another entry of the list has is allowed (as adding allows
// it), and the dialog says so. `others` are the list's other entries.
export function EditDialog({ source, others, strings, chooseFile, onSave, onClose }) {
  const styles = useStyles();
  const [name, setName] = useState(source.name);
  const [uri, setUri] = useState(source.uri);
  const listed = others.some((other) => other.uri === uri);
  const save = () => {
    if (uri === "") return;
    onSave({ name: name === "" ? uri : name, uri });
  };
  return (
    <Dialog open onOpenChange={(_event, data) => data.open || onClose()}>
      <DialogSurface>
        <DialogBody>
          <DialogTitle>{strings.edit_title}</DialogTitle>
          <DialogContent className={styles.editFields}>
            <Field label={strings.name}>
              <Input value={name} placeholder={uri} onChange={(_event, data) => setName(data.value)} />
            </Field>
            <Field
              label={strings.address}
              validationState={listed ? "warning" : "none"}
              validationMessage={listed ? strings.already_listed : undefined}
            >
              {(fieldProps) => (
                <AddressField
                  className={styles.editAddress}
                  value={uri}
                  onChange={setUri}
                  strings={strings}
                  chooseFile={chooseFile}
                  inputProps={fieldProps}
                />
              )}
            </Field>
          </DialogContent>
          <DialogActions>
            <Button appearance="secondary" onClick={onClose}>
              {strings.cancel}
            </Button>
            <Button appearance="primary" disabled={uri === ""} onClick={save}>
              {strings.save_edit}
            </Button>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}
