import { Button } from "@fluentui/react-components";
import { ArrowExportLtrRegular, ArrowImportRegular, DatabaseRegular } from "@fluentui/react-icons";
import { useStyles } from "./styles.js";

// Under the list: the list to and from a file, and the sites' data kept for
// the screen saver.
export function ListTools({ strings, onImport, onExport, onWebsiteData }) {
  const styles = useStyles();
  return (
    <div className={styles.listTools}>
      <Button size="small" icon={<ArrowImportRegular />} onClick={onImport}>
        {strings.import_list}
      </Button>
      <Button size="small" icon={<ArrowExportLtrRegular />} onClick={onExport}>
        {strings.export_list}
      </Button>
      <Button size="small" icon={<DatabaseRegular />} onClick={onWebsiteData}>
        {strings.website_data}
      </Button>
    </div>
  );
}
