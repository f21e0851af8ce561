import { Badge, Button, ListItem, Text, Tooltip, mergeClasses } from "@fluentui/react-components";
import { DeleteFilled, DeleteRegular, EditFilled, EditRegular, bundleIcon } from "@fluentui/react-icons";
import { useId } from "react";
import { LockBadge, useLockStyles } from "./lock-badge.jsx";
import { lockedText } from "./managed.js";
import { middleCut, readableAddress } from "./readable-address.js";
import { useStyles } from "./styles.js";

const DeleteIcon = bundleIcon(DeleteFilled, DeleteRegular);
const EditIcon = bundleIcon(EditFilled, EditRegular);

// One entry of the list: its name, under it its address as a person reads it
// (cut in the middle when long), the full address in a tooltip and in the
// row's accessible description; a custom entry also has Edit and Remove.
// One of the organisation's sources is marked as such, with no buttons;
// while the selection is locked no entry can be chosen. The `locks` on the
// entry are said in its tooltip and its description; `lock`, when given,
// shows at the row's end (the tooltip covers the whole row, so the lock has
// none of its own).
export function SourceRow({
  source,
  index,
  custom,
  organisation,
  selectionLocked,
  locks = [],
  lock,
  selected,
  home,
  strings,
  onEdit,
  onRemove,
  onKeyDown,
}) {
  const styles = useStyles();
  const lockStyles = useLockStyles();
  const descriptionId = useId("address");
  const { head, tail } = middleCut(readableAddress(source.uri, { home, builtin: strings.builtin }));
  const lockLines = [...new Set(locks.map((each) => lockedText(strings, each)))];
  const tooltip =
    lockLines.length === 0 ? (
      source.uri
    ) : (
      <>
        {source.uri}
        {lockLines.map((line) => (
          <div key={line} className={lockStyles.lockLine}>
            {line}
          </div>
        ))}
      </>
    );
  return (
    // The pointer passes through the tooltip to the entries it covers.
    <Tooltip
      content={{
        children: tooltip,
        className: mergeClasses(styles.addressTooltip, lockLines.length > 0 && lockStyles.lockedTooltip),
      }}
      relationship="inaccessible"
      positioning="below-start"
    >
      <ListItem
        value={source.uri}
        data-row={index}
        aria-describedby={descriptionId}
        // The list's own check box, a cell of the row, named after its entry.
        checkmark={{ root: { role: "gridcell" }, "aria-label": source.name }}
        disabledSelection={selectionLocked}
        // Only the check box is held, not the entry: its buttons still work.
        // (An action of its own keeps the list from marking the whole entry
        // disabled.)
        onAction={selectionLocked ? () => {} : undefined}
        className={mergeClasses(styles.listItem, selected && styles.listItemSelected)}
        onKeyDown={(event) => onKeyDown(event, index)}
      >
        <div role="gridcell" className={styles.listItemText}>
          <Text className={styles.sourceName} data-name="">
            {source.name}
          </Text>
          <Text size={200} className={styles.sourceAddress} aria-hidden="true">
            <span className={styles.addressHead}>{head}</span>
            {tail !== "" && <span className={styles.addressTail}>{tail}</span>}
          </Text>
          <span id={descriptionId} className={styles.hidden}>
            {[source.uri, ...lockLines].join(". ")}
          </span>
        </div>
        {custom && (
          <div role="gridcell" className={styles.buttonWrapper}>
            <Button
              size="small"
              icon={<EditIcon />}
              aria-label={`${strings.edit} ${source.name}`}
              onClick={(event) => {
                // The entry underneath must not take this click as a selection.
                event.stopPropagation();
                onEdit();
              }}
            />
            <Button
              size="small"
              icon={<DeleteIcon />}
              aria-label={`${strings.remove} ${source.name}`}
              onClick={(event) => {
                event.stopPropagation();
                onRemove();
              }}
            />
          </div>
        )}
        {(organisation || lock) && (
          <div role="gridcell" className={styles.buttonWrapper}>
            {organisation && (
              <Badge appearance="tint" color="informative" shape="rounded" className={lockStyles.organisationMark}>
                {strings.organisation}
              </Badge>
            )}
            {lock && <LockBadge lock={lock} strings={strings} withTooltip={false} />}
          </div>
        )}
      </ListItem>
    </Tooltip>
  );
}
