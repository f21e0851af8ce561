import { Button } from "@fluentui/react-components";
import { ArrowExportLtrRegular, ArrowImportRegular, DatabaseRegular } from "@fluentui/react-icons";
import { LockedButton } from "./locked-button.jsx";
import { useStyles } from "./styles.js";

// Under the list: the list to and from a file, and the sites' data kept for
// the screen saver. While the organisation allows no sources of the user's
// own (`importLock`), Import... is locked as Add is.
export function ListTools({ strings, importLock, onImport, onExport, onWebsiteData }) {
  const styles = useStyles();
  return (
    <div className={styles.listTools}>
      {importLock ? (
        <LockedButton size="small" lock={importLock} strings={strings}>
          {strings.import_list}
        </LockedButton>
      ) : (
        <Button size="small" icon={<ArrowImportRegular />} onClick={onImport}>
          {strings.import_list}
        </Button>
      )}
      <Button size="small" icon={<ArrowExportLtrRegular />} onClick={onExport}>
        {strings.export_list}
      </Button>
      <Button size="small" icon={<DatabaseRegular />} onClick={onWebsiteData}>
        {strings.website_data}
      </Button>
    </div>
  );
}
