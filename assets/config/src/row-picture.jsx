import { DocumentRegular, GlobeRegular, SparkleRegular } from "@fluentui/react-icons";
import { isWebAddress } from "./page-health.js";
import { useStyles } from "./styles.js";

// The box of a row's picture: 96 x 54 pixels at most, in the primary
// monitor's proportions, as the picture was taken.
export function pictureBox(screen) {
  const ratio = screen?.width > 0 && screen?.height > 0 ? screen.width / screen.height : 16 / 9;
  return ratio >= 96 / 54
    ? { width: 96, height: Math.max(1, Math.round(96 / ratio)) }
    : { width: Math.max(1, Math.round(54 * ratio)), height: 54 };
}

// What leads a row: the picture of its page, or until there is one an icon
// of its kind (a built-in saver, a web page, a file), in a slot of the
// same width on every row. Only decoration: the row's name says what it is.
export function RowPicture({ uri, picture, builtin, screen }) {
  const styles = useStyles();
  const Icon = builtin ? SparkleRegular : isWebAddress(uri) ? GlobeRegular : DocumentRegular;
  return (
    <div className={styles.pictureSlot} aria-hidden="true">
      <div className={styles.picture} style={pictureBox(screen)} data-picture={picture ? "shown" : "icon"}>
        {picture ? <img className={styles.pictureImage} src={picture} alt="" /> : <Icon className={styles.pictureIcon} />}
      </div>
    </div>
  );
}
