import { Button, Input } from "@fluentui/react-components";
import { useStyles } from "./styles.js";

// An address typed, or a local file chosen through the window's file dialog
// (a cancelled choice leaves the text as it was). `inputProps` go to the
// field (a label's id, say).
export function AddressField({ value, onChange, strings, chooseFile, className, inputProps = {} }) {
  const styles = useStyles();
  return (
    <div className={className}>
      <Input
        {...inputProps}
        className={styles.input}
        placeholder={strings.uri_placeholder}
        value={value}
        onChange={(_event, data) => onChange(data.value)}
      />
      <Button
        onClick={async () => {
          const path = await chooseFile();
          if (path !== "") onChange(path);
        }}
      >
        {strings.choose_file}
      </Button>
    </div>
  );
}
