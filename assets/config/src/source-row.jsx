import { Badge, Button, ListItem, Text, Tooltip, mergeClasses } from "@fluentui/react-components";
import { DeleteFilled, DeleteRegular, EditFilled, EditRegular, bundleIcon } from "@fluentui/react-icons";
import { useId } from "react";
import { HealthMark } from "./health-mark.jsx";
import { LockBadge, useLockStyles } from "./lock-badge.jsx";
import { lockedText } from "./managed.js";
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
// row's tooltip (under its address) and its description; one sent to
// another host (`signInHere`) offers "Sign in..." on the row itself.
// One of the organisation's sources is marked as such, with no buttons;
// while the selection is locked no entry can be chosen. The `locks` on the
// entry are said in its tooltip and its description; `lock`, when given,
// shows at the row's end (the tooltip covers the whole row, so the lock and
// the mark have none of their own).
export function SourceRow({
  source,
  index,
  custom,
  builtin = !custom,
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
  const lockStyles = useLockStyles();
  const descriptionId = useId("address");
  const failureId = useId("failure");
  const { head, tail } = middleCut(readableAddress(source.uri, { home, builtin: strings.builtin }));
  const lockLines = [...new Set(locks.map((each) => lockedText(strings, each)))];
  const tooltip =
    lockLines.length === 0 && !failed ? (
      source.uri
    ) : (
      <>
        {source.uri}
        {failed && <div className={styles.tooltipFailure}>{failed}</div>}
        {lockLines.map((line) => (
          <div key={line} className={lockStyles.lockLine}>
            {line}
          </div>
        ))}
      </>
    );
  const signInButton = signInHere && web && (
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
        aria-describedby={failed ? `${descriptionId} ${failureId}` : descriptionId}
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
        <div role="gridcell" className={styles.rowMain}>
          <RowPicture uri={source.uri} picture={picture} builtin={builtin} screen={screen} />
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
              {[source.uri, ...lockLines].join(". ")}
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
            {signInButton}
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
        {(organisation || lock || (!custom && signInButton)) && (
          <div role="gridcell" className={styles.buttonWrapper}>
            {!custom && signInButton}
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
