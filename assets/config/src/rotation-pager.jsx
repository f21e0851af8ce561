import { Button, Text } from "@fluentui/react-components";
import { ChevronLeftFilled, ChevronLeftRegular, ChevronRightFilled, ChevronRightRegular, bundleIcon } from "@fluentui/react-icons";
import { ROWS_SHOWN } from "./rotation.js";
import { useStyles } from "./styles.js";

const EarlierIcon = bundleIcon(ChevronLeftFilled, ChevronLeftRegular);
const LaterIcon = bundleIcon(ChevronRightFilled, ChevronRightRegular);

// Which of a long rotation's pages the view shows, and the way to the ones
// before and after them. Nothing for a rotation that fits in one view.
export function RotationPager({ first, count, onShow, strings, language }) {
  const styles = useStyles();
  if (count <= ROWS_SHOWN) return null;
  const last = Math.min(first + ROWS_SHOWN, count);
  const number = new Intl.NumberFormat(language);
  const shown = strings.rows_shown
    .replace("{first}", number.format(first + 1))
    .replace("{last}", number.format(last))
    .replace("{count}", number.format(count));
  return (
    <div className={styles.rotationPager}>
      <Button
        size="small"
        icon={<EarlierIcon />}
        aria-label={strings.rows_earlier}
        disabled={first === 0}
        onClick={() => onShow(first - ROWS_SHOWN)}
      />
      <Text aria-live="polite">{shown}</Text>
      <Button
        size="small"
        icon={<LaterIcon />}
        aria-label={strings.rows_later}
        disabled={last === count}
        onClick={() => onShow(first + ROWS_SHOWN)}
      />
    </div>
  );
}
