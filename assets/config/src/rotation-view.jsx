import {
  Button,
  Checkbox,
  Label,
  Select,
  SpinButton,
  Switch,
  Text,
} from "@fluentui/react-components";
import {
  ArrowDownFilled,
  ArrowDownRegular,
  ArrowUpFilled,
  ArrowUpRegular,
  DeleteFilled,
  DeleteRegular,
  bundleIcon,
} from "@fluentui/react-icons";
import { useId, useState } from "react";
import { LockBadge } from "./lock-badge.jsx";
import { LockedButton } from "./locked-button.jsx";
import {
  NEW_PAGE_SECONDS,
  ROWS_SHOWN,
  SECONDS_MAX,
  SECONDS_MIN,
  ZOOM_MAX,
  ZOOM_MIN,
  addPage,
  changePage,
  movePage,
  pageName,
  partStart,
  removePage,
  wholeWithin,
} from "./rotation.js";
import { RotationPager } from "./rotation-pager.jsx";
import { useStyles } from "./styles.js";

const DeleteIcon = bundleIcon(DeleteFilled, DeleteRegular);
const UpIcon = bundleIcon(ArrowUpFilled, ArrowUpRegular);
const DownIcon = bundleIcon(ArrowDownFilled, ArrowDownRegular);

// A spin button's new value: a step gives a number, typed text comes as
// its display value.
const spun = (data) => data.value ?? data.displayValue;

// The rotation's view: on or off, its order and monitors, its pages with
// their times and zoom (ROWS_SHOWN at a time), and a way to add any source
// of the list; beside the settings the preview `pane`, told of the page
// whose row has the focus. While the organisation sets the rotation
// (`lock`) every control is off, the lock beside the first; the rows still
// take the focus, for the pane.
export function RotationView({ rotation, setRotation, sources, strings, language, pane, onFocusPage, lock }) {
  const styles = useStyles();
  const id = useId();
  const [toAdd, setToAdd] = useState("");
  const chosen = sources.some((source) => source.uri === toAdd) ? toAdd : (sources[0]?.uri ?? "");
  const count = rotation.pages.length;
  const [wantedFirst, setFirst] = useState(0);
  // A list grown shorter shows its last part.
  const first = Math.min(wantedFirst, partStart(count - 1));

  const update = (change) => setRotation((current) => change(current));
  const locked = lock !== undefined;
  // A page added or moved stays in view.
  const follow = (index) => {
    if (index < first || index >= first + ROWS_SHOWN) setFirst(partStart(index));
  };

  const row = (page, index) => {
    const name = pageName(page.uri, sources);
    const stays = page.seconds === 0;
    return (
      <div
        role="listitem"
        aria-label={name}
        key={`${index}:${page.uri}`}
        className={styles.rotationRow}
        tabIndex={locked ? 0 : undefined}
        onFocus={() => onFocusPage?.(index)}
      >
        <Text className={styles.rotationName} title={page.uri}>
          {name}
        </Text>
        <SpinButton
          aria-label={`${strings.seconds} ${name}`}
          min={SECONDS_MIN}
          max={SECONDS_MAX}
          value={stays ? null : page.seconds}
          displayValue={stays ? "" : undefined}
          disabled={stays || locked}
          onChange={(_event, data) => {
            const seconds = wholeWithin(spun(data), SECONDS_MIN, SECONDS_MAX);
            if (seconds !== null) update((current) => changePage(current, index, { seconds }));
          }}
        />
        <Checkbox
          label={strings.stays}
          aria-label={`${strings.stays} ${name}`}
          checked={stays}
          disabled={locked}
          onChange={(_event, data) =>
            update((current) => changePage(current, index, { seconds: data.checked ? 0 : NEW_PAGE_SECONDS }))
          }
        />
        <SpinButton
          aria-label={`${strings.zoom} ${name}`}
          min={ZOOM_MIN}
          max={ZOOM_MAX}
          step={5}
          value={page.zoom}
          disabled={locked}
          onChange={(_event, data) => {
            const zoom = wholeWithin(spun(data), ZOOM_MIN, ZOOM_MAX);
            if (zoom !== null) update((current) => changePage(current, index, { zoom }));
          }}
        />
        <div className={styles.rotationButtons}>
          <Button
            size="small"
            icon={<UpIcon />}
            aria-label={`${strings.move_up} ${name}`}
            disabled={index === 0 || locked}
            onClick={() => {
              update((current) => movePage(current, index, -1));
              follow(index - 1);
            }}
          />
          <Button
            size="small"
            icon={<DownIcon />}
            aria-label={`${strings.move_down} ${name}`}
            disabled={index === count - 1 || locked}
            onClick={() => {
              update((current) => movePage(current, index, 1));
              follow(index + 1);
            }}
          />
          <Button
            size="small"
            icon={<DeleteIcon />}
            aria-label={`${strings.remove} ${name}`}
            disabled={locked}
            onClick={() => update((current) => removePage(current, index))}
          />
        </div>
      </div>
    );
  };

  return (
    <div className={styles.rotation}>
      <div className={styles.rotationChoices}>
        <Switch
          label={strings.rotation_enabled}
          checked={rotation.enabled}
          disabled={locked}
          onChange={(_event, data) => update((current) => ({ ...current, enabled: data.checked }))}
        />
        {locked && <LockBadge lock={lock} strings={strings} />}
      </div>
      <div className={styles.rotationChoices}>
        <Label htmlFor={`${id}-order`}>{strings.order}</Label>
        <Select
          id={`${id}-order`}
          value={rotation.order}
          disabled={locked}
          onChange={(_event, data) => update((current) => ({ ...current, order: data.value }))}
        >
          <option value="listed">{strings.order_listed}</option>
          <option value="shuffled">{strings.order_shuffled}</option>
        </Select>
        <Label htmlFor={`${id}-monitors`}>{strings.monitors}</Label>
        <Select
          id={`${id}-monitors`}
          value={rotation.monitors}
          disabled={locked}
          onChange={(_event, data) => update((current) => ({ ...current, monitors: data.value }))}
        >
          <option value="same">{strings.monitors_same}</option>
          <option value="each">{strings.monitors_each}</option>
        </Select>
      </div>
      <div className={styles.rotationChoices}>
        <Select
          className={styles.rotationAddChoice}
          aria-label={strings.page_to_add}
          value={chosen}
          disabled={locked}
          onChange={(_event, data) => setToAdd(data.value)}
        >
          {sources.map((source, index) => (
            <option key={`${index}:${source.uri}`} value={source.uri}>
              {source.name}
            </option>
          ))}
        </Select>
        {locked ? (
          <LockedButton lock={lock} strings={strings} className={styles.rotationAddButton}>
            {strings.add_page}
          </LockedButton>
        ) : (
          <Button
            className={styles.rotationAddButton}
            disabled={chosen === ""}
            onClick={() => {
              update((current) => addPage(current, chosen));
              follow(count);
            }}
          >
            {strings.add_page}
          </Button>
        )}
      </div>
      {pane}
      <div className={styles.rotationHeader} aria-hidden="true">
        <Text className={styles.rotationName}>{strings.page}</Text>
        <Text>{strings.seconds}</Text>
        <span />
        <Text>{strings.zoom}</Text>
      </div>
      <div role="list" aria-label={strings.tab_rotation} className={styles.rotationList}>
        {count === 0 ? (
          <Text className={styles.rotationEmpty}>{strings.no_pages}</Text>
        ) : (
          rotation.pages.slice(first, first + ROWS_SHOWN).map((page, offset) => row(page, first + offset))
        )}
      </div>
      <RotationPager first={first} count={count} onShow={setFirst} strings={strings} language={language} />
    </div>
  );
}
