import { makeStyles, tokens } from "@fluentui/react-components";

export const useStyles = makeStyles({
  // The list takes the height the footer leaves and scrolls when longer.
  container: {
    display: "flex",
    flexDirection: "column",
    height: "100vh",
    padding: "20px",
    boxSizing: "border-box",
    gap: "8px",
  },
  list: {
    flexGrow: 1,
    overflow: "auto",
  },
  listItem: {
    display: "flex",
    justifyContent: "space-between",
    alignItems: "center",
    borderRadius: "4px",
    padding: "8px",
    gap: "8px",
    ":hover": {
      backgroundColor: tokens.colorSubtleBackgroundHover,
    },
  },
  listItemText: {
    width: "100%",
    overflow: "hidden",
    textOverflow: "ellipsis",
    whiteSpace: "nowrap",
  },
  listItemSelected: {
    backgroundColor: tokens.colorSubtleBackgroundSelected,
    "@media (forced-colors: active)": {
      backgroundColor: "Highlight",
    },
  },
  buttonWrapper: {
    alignSelf: "center",
  },
  inputGroup: {
    display: "flex",
    gap: "8px",
    paddingBottom: "16px",
  },
  input: {
    flexGrow: 1,
  },
  footer: {
    marginTop: "auto",
    display: "flex",
    justifyContent: "flex-end",
    gap: "10px",
  },
  // The views under the tabs take the height the footer leaves.
  view: {
    flexGrow: 1,
    minHeight: 0,
    display: "flex",
    flexDirection: "column",
  },
  rotation: {
    flexGrow: 1,
    minHeight: 0,
    display: "flex",
    flexDirection: "column",
    gap: "8px",
  },
  rotationChoices: {
    display: "flex",
    alignItems: "center",
    gap: "8px",
  },
  rotationAddChoice: {
    flexGrow: 1,
    minWidth: 0,
  },
  rotationList: {
    flexGrow: 1,
    overflow: "auto",
    display: "flex",
    flexDirection: "column",
    gap: "4px",
  },
  // The header and every page's row share their columns: the name takes what
  // the controls leave, cut to one line.
  rotationHeader: {
    display: "grid",
    gridTemplateColumns: "minmax(0, 1fr) 96px 84px 80px 88px",
    alignItems: "center",
    columnGap: "8px",
    padding: "0 8px",
    color: tokens.colorNeutralForeground3,
  },
  rotationRow: {
    display: "grid",
    gridTemplateColumns: "minmax(0, 1fr) 96px 84px 80px 88px",
    alignItems: "center",
    columnGap: "8px",
    padding: "4px 8px",
    borderRadius: "4px",
    ":hover": {
      backgroundColor: tokens.colorSubtleBackgroundHover,
    },
  },
  rotationName: {
    overflow: "hidden",
    textOverflow: "ellipsis",
    whiteSpace: "nowrap",
  },
  rotationButtons: {
    display: "flex",
    justifyContent: "flex-end",
    gap: "8px",
  },
  rotationAddButton: {
    flexShrink: 0,
    whiteSpace: "nowrap",
  },
  rotationPager: {
    display: "flex",
    alignItems: "center",
    justifyContent: "center",
    gap: "8px",
  },
  rotationEmpty: {
    padding: "8px",
    color: tokens.colorNeutralForeground3,
  },
});
