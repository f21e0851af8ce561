import {
  Button,
  Dialog,
  DialogActions,
  DialogBody,
  DialogContent,
  DialogSurface,
  DialogTitle,
  Text,
} from "@fluentui/react-components";
import { CheckmarkCircleFilled, CopyRegular, WarningFilled } from "@fluentui/react-icons";
import { useState } from "react";
import { useStyles } from "./styles.js";

const STARTS = new Set(["starts_velune", "starts_velune_at_random"]);

// The read-only line at the top of the list: which screen-saver host will
// start Velune, and when, as the window found it (hostStatus) once the list
// was on screen; `status` is null until then, and the line keeps its place.
// Where no host starts Velune, "How to set it up" shows the one step for
// the host found, with a Copy button: Velune never edits another program's
// files. The sentences come from the window in both languages (`code`).
export function HostLine({ status, code, strings, onOpenChange }) {
  const styles = useStyles();
  const [open, setOpen] = useState(false);
  const [copied, setCopied] = useState(false);
  const show = (now) => {
    setOpen(now);
    setCopied(false);
    onOpenChange(now);
  };
  if (!status) return <div className={styles.hostLine} />;
  const starts = STARTS.has(status.state);
  const Icon = starts ? CheckmarkCircleFilled : WarningFilled;
  const line = status.line?.[code] ?? status.line?.en ?? "";
  const setup = status.setup;
  return (
    <div className={styles.hostLine}>
      <span className={starts ? styles.hostStarts : styles.hostMissing} aria-hidden="true">
        <Icon />
      </span>
      <Text className={styles.hostWords} data-host-line="" title={line}>
        {line}
      </Text>
      {setup && (
        <Button appearance="transparent" size="small" onClick={() => show(true)}>
          {strings.host_setup}
        </Button>
      )}
      {setup && open && (
        <Dialog open onOpenChange={(_event, data) => data.open || show(false)}>
          <DialogSurface>
            <DialogBody>
              <DialogTitle>{strings.host_setup_title}</DialogTitle>
              <DialogContent className={styles.setupFields}>
                <Text>{setup.words?.[code] ?? setup.words?.en}</Text>
                <pre className={styles.setupCopy} data-setup-copy="">
                  {setup.copy}
                </pre>
                <Text size={200} className={styles.dialogText}>
                  {strings.host_setup_note}
                </Text>
              </DialogContent>
              <DialogActions>
                <Button
                  icon={<CopyRegular />}
                  onClick={() => {
                    window.copyText?.(setup.copy);
                    setCopied(true);
                  }}
                >
                  {copied ? strings.copied : strings.copy}
                </Button>
                <Button appearance="primary" onClick={() => show(false)}>
                  {strings.close}
                </Button>
              </DialogActions>
            </DialogBody>
          </DialogSurface>
        </Dialog>
      )}
    </div>
  );
}
