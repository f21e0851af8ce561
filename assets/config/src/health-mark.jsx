import { WarningFilled } from "@fluentui/react-icons";
import { useStyles } from "./styles.js";

// The small mark beside the name of a page that failed last time; `words`
// say how (the row's tooltip and description carry them too).
export function HealthMark({ words }) {
  const styles = useStyles();
  return (
    <span className={styles.healthMark} role="img" aria-label={words} data-mark="">
      <WarningFilled />
    </span>
  );
}
