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
});
