import {
  Button,
  Checkbox,
  Dialog,
  DialogActions,
  DialogBody,
  DialogContent,
  DialogSurface,
  DialogTitle,
  Field,
  Input,
  Text,
} from "@fluentui/react-components";
import { CalendarClockFilled, CalendarClockRegular, DeleteRegular } from "@fluentui/react-icons";
import { useState } from "react";
import { useStyles } from "./styles.js";
import { NEW_WINDOW, WEEKDAYS, shownEnd, windowProblem, withDay, withWhen } from "./when.js";

// The "When" button of a rotation's page: the page's times at a glance in
// its tooltip, and a dialog that edits them (days, from, to; several
// windows, or none for any time). `onChange` gets the page as changed;
// `onOpenChange` hears the dialog open and close (the preview pane makes
// way for it).
export function WhenButton({ page, name, strings, disabled, onChange, onOpenChange }) {
  const [open, setOpen] = useState(false);
  const show = (now) => {
    setOpen(now);
    onOpenChange?.(now);
  };
  const scheduled = (page.when ?? []).length > 0;
  return (
    <>
      <Button
        size="small"
        appearance="subtle"
        icon={scheduled ? <CalendarClockFilled /> : <CalendarClockRegular />}
        aria-label={`${strings.when} ${name}`}
        title={scheduled ? whenSummary(page.when, strings) : strings.when_any_time}
        disabled={disabled}
        onClick={() => show(true)}
      />
      {open && (
        <WhenDialog
          page={page}
          name={name}
          strings={strings}
          onSave={(changed) => {
            onChange(changed);
            show(false);
          }}
          onClose={() => show(false)}
        />
      )}
    </>
  );
}

function whenSummary(when, strings) {
  return when
    .map((window) => `${window.days.map((day) => strings[`day_${day}`]).join(", ")} ${window.from}–${window.to}`)
    .join("; ");
}

function WhenDialog({ page, name, strings, onSave, onClose }) {
  const styles = useStyles();
  const [windows, setWindows] = useState(() =>
    (page.when ?? []).map((window) => ({ days: [...window.days], from: window.from, to: shownEnd(window.to) })),
  );
  const change = (index, changed) =>
    setWindows((current) => current.map((window, at) => (at === index ? { ...window, ...changed } : window)));
  const problems = windows.map(windowProblem);
  const keepable = problems.every((problem) => problem === null);
  return (
    <Dialog open onOpenChange={(_event, data) => data.open || onClose()}>
      <DialogSurface>
        <DialogBody>
          <DialogTitle>{strings.when_title.replace("{name}", name)}</DialogTitle>
          <DialogContent className={styles.whenWindows}>
            {windows.length === 0 && <Text>{strings.when_any_time}</Text>}
            {windows.map((window, index) => {
              const label = strings.when_window.replace("{number}", String(index + 1));
              return (
                <div role="group" aria-label={label} key={index} className={styles.whenWindow}>
                  <div className={styles.whenDays}>
                    {WEEKDAYS.map((day) => (
                      <Checkbox
                        key={day}
                        label={strings[`day_${day}`]}
                        aria-label={`${strings[`day_long_${day}`]}, ${label}`}
                        checked={window.days.includes(day)}
                        onChange={(_event, data) => change(index, { days: withDay(window.days, day, data.checked) })}
                      />
                    ))}
                  </div>
                  <div className={styles.whenTimes}>
                    {["from", "to"].map((end) => (
                      <Field
                        key={end}
                        label={strings[`when_${end}`]}
                        validationState={end === "to" && problems[index] ? "error" : "none"}
                        validationMessage={end === "to" && problems[index] ? strings[`when_${problems[index]}`] : undefined}
                      >
                        <Input
                          type="time"
                          value={window[end]}
                          aria-label={`${strings[`when_${end}`]}, ${label}`}
                          onChange={(_event, data) => change(index, { [end]: data.value })}
                        />
                      </Field>
                    ))}
                    <Button
                      icon={<DeleteRegular />}
                      aria-label={`${strings.when_remove}, ${label}`}
                      onClick={() => setWindows((current) => current.filter((_window, at) => at !== index))}
                    />
                  </div>
                </div>
              );
            })}
            <Button
              className={styles.whenAdd}
              onClick={() => setWindows((current) => [...current, { ...NEW_WINDOW, days: [...NEW_WINDOW.days] }])}
            >
              {strings.when_add}
            </Button>
          </DialogContent>
          <DialogActions>
            <Button appearance="secondary" onClick={onClose}>
              {strings.cancel}
            </Button>
            <Button appearance="primary" disabled={!keepable} onClick={() => onSave(withWhen(page, windows))}>
              {strings.when_done}
            </Button>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}
