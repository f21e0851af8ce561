import { Button, ListItem, Text, Tooltip, mergeClasses } from "@fluentui/react-components";
import { DeleteFilled, DeleteRegular, EditFilled, EditRegular, bundleIcon } from "@fluentui/react-icons";
import { useId } from "react";
import { middleCut, readableAddress } from "./readable-address.js";
import { useStyles } from "./styles.js";

const DeleteIcon = bundleIcon(DeleteFilled, DeleteRegular);
const EditIcon = bundleIcon(EditFilled, EditRegular);

// One entry of the list: its name, under it its address as a person reads it
// (cut in the middle when long), the full address in a tooltip and in the
// row's accessible description; a custom entry also has Edit and Remove.
export function SourceRow({ source, index, custom, selected, home, strings, onEdit, onRemove, onKeyDown }) {
  const styles = useStyles();
  const descriptionId = useId("address");
  const { head, tail } = middleCut(readableAddress(source.uri, { home, builtin: strings.builtin }));
  return (
    // The pointer passes through the tooltip to the entries it covers.
    <Tooltip
      content={{ children: source.uri, className: styles.addressTooltip }}
      relationship="inaccessible"
      positioning="below-start"
    >
      <ListItem
        value={source.uri}
        data-row={index}
        aria-describedby={descriptionId}
        // The list's own check box, a cell of the row, named after its entry.
        checkmark={{ root: { role: "gridcell" }, "aria-label": source.name }}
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
            {source.uri}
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
      </ListItem>
    </Tooltip>
  );
}
