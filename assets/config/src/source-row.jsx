import { Button, ListItem, Text, Tooltip, mergeClasses } from "@fluentui/react-components";
import { DeleteFilled, DeleteRegular, EditFilled, EditRegular, bundleIcon } from "@fluentui/react-icons";
import { useId } from "react";
import { HealthMark } from "./health-mark.jsx";
import { middleCut, readableAddress } from "./readable-address.js";
import { RowMenu } from "./row-menu.jsx";
import { RowPicture } from "./row-picture.jsx";
import { useStyles } from "./styles.js";

const DeleteIcon = bundleIcon(DeleteFilled, DeleteRegular);
const EditIcon = bundleIcon(EditFilled, EditRegular);

// One entry of the list: the picture of its page, its name, under it its
// address as a person reads it (cut in the middle when long), the full
// address in a tooltip and in the row's accessible description; a custom
// entry also has Edit, Remove and a menu ("Sign in...", "Refresh picture").
// A page that failed last time is marked, the words why (`failed`) in the
// row's tooltip (under its address) and its description; one sent to another host
// (`signInHere`) offers "Sign in..." on the row itself.
export function SourceRow({
  source,
  index,
  custom,
  selected,
  home,
  strings,
  onEdit,
  onRemove,
  onKeyDown,
  picture,
  failed = null,
  signInHere = false,
  web = false,
  onSignIn,
  onRefreshPicture,
  onMenuOpenChange,
  screen,
}) {
  const styles = useStyles();
  const descriptionId = useId("address");
  const failureId = useId("failure");
  const { head, tail } = middleCut(readableAddress(source.uri, { home, builtin: strings.builtin }));
  return (
    // The pointer passes through the tooltip to the entries it covers. One
    // tooltip serves the whole row, its mark included.
    <Tooltip
      content={{
        children: failed ? (
          <>
            <div>{source.uri}</div>
            <div className={styles.tooltipFailure}>{failed}</div>
          </>
        ) : (
          source.uri
        ),
        className: styles.addressTooltip,
      }}
      relationship="inaccessible"
      positioning="below-start"
    >
      <ListItem
        value={source.uri}
        data-row={index}
        aria-describedby={failed ? `${descriptionId} ${failureId}` : descriptionId}
        // The list's own check box, a cell of the row, named after its entry.
        checkmark={{ root: { role: "gridcell" }, "aria-label": source.name }}
        className={mergeClasses(styles.listItem, selected && styles.listItemSelected)}
        onKeyDown={(event) => onKeyDown(event, index)}
      >
        <div role="gridcell" className={styles.rowMain}>
          <RowPicture uri={source.uri} picture={picture} builtin={!custom} screen={screen} />
          <div className={styles.listItemText}>
            <div className={styles.nameLine}>
              <Text className={styles.sourceName} data-name="">
                {source.name}
              </Text>
              {failed && <HealthMark words={failed} />}
            </div>
            <Text size={200} className={styles.sourceAddress} aria-hidden="true">
              <span className={styles.addressHead}>{head}</span>
              {tail !== "" && <span className={styles.addressTail}>{tail}</span>}
            </Text>
            <span id={descriptionId} className={styles.hidden}>
              {source.uri}
            </span>
            {failed && (
              <span id={failureId} className={styles.hidden}>
                {failed}
              </span>
            )}
          </div>
        </div>
        {custom && (
          <div role="gridcell" className={styles.buttonWrapper}>
            {signInHere && web && (
              <Button
                size="small"
                aria-label={`${strings.sign_in} ${source.name}`}
                onClick={(event) => {
                  event.stopPropagation();
                  onSignIn();
                }}
              >
                {strings.sign_in}
              </Button>
            )}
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
            <RowMenu
              name={source.name}
              web={web}
              strings={strings}
              onSignIn={onSignIn}
              onRefreshPicture={onRefreshPicture}
              onOpenChange={onMenuOpenChange}
            />
          </div>
        )}
      </ListItem>
    </Tooltip>
  );
}
