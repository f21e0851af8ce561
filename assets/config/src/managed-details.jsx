import {
  Button,
  Dialog,
  DialogActions,
  DialogBody,
  DialogContent,
  DialogSurface,
  DialogTitle,
  Table,
  TableBody,
  TableCell,
  TableHeader,
  TableHeaderCell,
  TableRow,
  Text,
  makeStyles,
  tokens,
} from "@fluentui/react-components";
import { memberLabel } from "./managed.js";

const useDetailsStyles = makeStyles({
  // Wide enough for a policy file's whole path on one line.
  surface: {
    maxWidth: "min(720px, calc(100vw - 48px))",
  },
  settingColumn: {
    width: "40%",
  },
  setting: {
    display: "flex",
    flexDirection: "column",
    paddingTop: "6px",
    paddingBottom: "6px",
  },
  // The member's own name, as the policy file and "velune --policy" spell it.
  member: {
    fontFamily: tokens.fontFamilyMonospace,
    color: tokens.colorNeutralForeground3,
  },
  file: {
    overflowWrap: "anywhere",
  },
});

// The settings the organisation has locked, each with the policy file that
// sets it, in the order the window gives them.
export function ManagedDetails({ open, locks, strings, onClose }) {
  const styles = useDetailsStyles();
  return (
    <Dialog open={open} onOpenChange={(_event, data) => data.open || onClose()}>
      <DialogSurface className={styles.surface}>
        <DialogBody>
          <DialogTitle>{strings.managed_title}</DialogTitle>
          <DialogContent>
            <Table size="small" aria-label={strings.managed_title}>
              <TableHeader>
                <TableRow>
                  <TableHeaderCell className={styles.settingColumn}>{strings.managed_setting}</TableHeaderCell>
                  <TableHeaderCell>{strings.managed_file}</TableHeaderCell>
                </TableRow>
              </TableHeader>
              <TableBody>
                {locks.map((lock) => (
                  <TableRow key={lock.member}>
                    <TableCell>
                      <div className={styles.setting}>
                        <Text>{memberLabel(strings, lock.member)}</Text>
                        <Text size={200} className={styles.member}>
                          {lock.member}
                        </Text>
                      </div>
                    </TableCell>
                    <TableCell className={styles.file}>{lock.file}</TableCell>
                  </TableRow>
                ))}
              </TableBody>
            </Table>
          </DialogContent>
          <DialogActions>
            <Button appearance="primary" onClick={onClose}>
              {strings.close}
            </Button>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}
