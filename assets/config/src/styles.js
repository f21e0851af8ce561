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
  // The list tab: the list left, the live preview right.
  sourcesView: {
    flexGrow: 1,
    minHeight: 0,
    display: "flex",
    gap: "20px",
  },
  list: {
    flexGrow: 1,
    minWidth: 0,
    overflow: "auto",
  },
  sourcesPane: {
    flexShrink: 0,
    width: "min(400px, 46%)",
    display: "flex",
    flexDirection: "column",
    gap: "6px",
  },
  // The page shows over this box, drawn by the window; until the page is
  // ready it is black, as the screen saver's screen is.
  previewBox: {
    width: "100%",
    backgroundColor: "black",
    borderRadius: tokens.borderRadiusMedium,
    outline: `1px solid ${tokens.colorNeutralStroke1}`,
  },
  previewNotice: {
    color: tokens.colorNeutralForeground3,
    minHeight: tokens.lineHeightBase200,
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
    minWidth: 0,
    display: "flex",
    flexDirection: "column",
  },
  sourceName: {
    minWidth: 0,
    overflow: "hidden",
    textOverflow: "ellipsis",
    whiteSpace: "nowrap",
  },
  // The address on its second line, cut in the middle: the head gives way
  // before the tail.
  sourceAddress: {
    display: "flex",
    minWidth: 0,
    whiteSpace: "nowrap",
    color: tokens.colorNeutralForeground3,
  },
  addressHead: {
    flexShrink: 1,
    minWidth: 0,
    overflow: "hidden",
    textOverflow: "ellipsis",
  },
  addressTail: {
    flexShrink: 0,
    maxWidth: "60%",
    overflow: "hidden",
  },
  hidden: {
    display: "none",
  },
  addressTooltip: {
    pointerEvents: "none",
    overflowWrap: "anywhere",
  },
  tooltipFailure: {
    marginTop: "4px",
    color: tokens.colorStatusWarningForeground1,
  },
  // Read by assistive technology, not drawn.
  visuallyHidden: {
    position: "absolute",
    width: "1px",
    height: "1px",
    overflow: "hidden",
    clip: "rect(0 0 0 0)",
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
    display: "flex",
    gap: "4px",
    whiteSpace: "nowrap",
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
  // First in the footer, at its left; the others stay at its right.
  previewButton: {
    marginRight: "auto",
  },
  editFields: {
    display: "flex",
    flexDirection: "column",
    gap: "12px",
    paddingBottom: "16px",
  },
  editAddress: {
    display: "flex",
    gap: "8px",
  },
  // The views under the tabs take the height the footer leaves.
  view: {
    flexGrow: 1,
    minHeight: 0,
    display: "flex",
    flexDirection: "column",
  },
  // The settings in the first column's four rows, the preview beside them
  // as tall as the four; Play and the preview's line in the fourth; the
  // pages' header and list below, across both.
  rotation: {
    flexGrow: 1,
    minHeight: 0,
    display: "grid",
    gridTemplateColumns: "minmax(0, 1fr) auto",
    gridTemplateRows: "repeat(4, 32px) auto minmax(0, 1fr)",
    alignItems: "center",
    columnGap: "20px",
    rowGap: "8px",
  },
  // Its children stand in the rotation's grid themselves.
  rotationPane: {
    display: "contents",
  },
  rotationPaneBox: {
    gridColumn: "2",
    gridRow: "1 / span 4",
    alignSelf: "start",
    width: "auto",
    height: "152px",
  },
  rotationPaneLine: {
    gridColumn: "1",
    gridRow: "4",
    display: "flex",
    alignItems: "center",
    gap: "12px",
    minWidth: 0,
  },
  playButton: {
    flexShrink: 0,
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
    gridColumn: "1 / -1",
    alignSelf: "stretch",
    minHeight: 0,
    flexGrow: 1,
    overflow: "auto",
    display: "flex",
    flexDirection: "column",
    gap: "4px",
  },
  // The header and every page's row share their columns: the name takes what
  // the controls leave, cut to one line.
  rotationHeader: {
    gridColumn: "1 / -1",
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
  // The name, and at the column's end the page's "When", so that the
  // buttons of all pages stand in one column.
  rotationNameCell: {
    display: "flex",
    alignItems: "center",
    justifyContent: "space-between",
    gap: "4px",
    minWidth: 0,
  },
  whenWindows: {
    display: "flex",
    flexDirection: "column",
    gap: "12px",
  },
  whenWindow: {
    display: "flex",
    flexDirection: "column",
    gap: "4px",
    paddingBottom: "8px",
    borderBottom: `1px solid ${tokens.colorNeutralStroke2}`,
  },
  whenDays: {
    display: "flex",
    flexWrap: "wrap",
  },
  whenTimes: {
    display: "flex",
    alignItems: "flex-end",
    gap: "8px",
  },
  whenAdd: {
    alignSelf: "flex-start",
  },
  remoteList: {
    flexShrink: 0,
  },
  remoteFacts: {
    display: "grid",
    gridTemplateColumns: "max-content minmax(0, 1fr)",
    columnGap: "12px",
    margin: "4px 0",
    "& dd": { margin: 0 },
  },
  remoteAddress: {
    overflowWrap: "anywhere",
  },
  remotePages: {
    margin: "0",
    paddingLeft: "20px",
    maxHeight: "72px",
    overflowY: "auto",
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
  // The list tab: the host's line over the list and the preview; the list's
  // tools under the list.
  sourcesTab: {
    flexGrow: 1,
    minHeight: 0,
    display: "flex",
    flexDirection: "column",
    gap: "8px",
  },
  sourcesColumn: {
    flexGrow: 1,
    minWidth: 0,
    display: "flex",
    flexDirection: "column",
    gap: "8px",
  },
  listTools: {
    display: "flex",
    flexWrap: "wrap",
    gap: "8px",
  },
  hostLine: {
    display: "flex",
    alignItems: "center",
    gap: "8px",
    minHeight: "28px",
    minWidth: 0,
  },
  hostWords: {
    minWidth: 0,
    overflow: "hidden",
    textOverflow: "ellipsis",
    whiteSpace: "nowrap",
  },
  hostStarts: {
    flexShrink: 0,
    display: "inline-flex",
    fontSize: "16px",
    color: tokens.colorStatusSuccessForeground1,
  },
  hostMissing: {
    flexShrink: 0,
    display: "inline-flex",
    fontSize: "16px",
    color: tokens.colorStatusWarningForeground1,
  },
  setupFields: {
    display: "flex",
    flexDirection: "column",
    gap: "12px",
    paddingBottom: "16px",
  },
  setupCopy: {
    margin: 0,
    padding: "8px 12px",
    borderRadius: tokens.borderRadiusMedium,
    backgroundColor: tokens.colorNeutralBackground3,
    fontFamily: tokens.fontFamilyMonospace,
    fontSize: tokens.fontSizeBase200,
    whiteSpace: "pre-wrap",
    overflowWrap: "anywhere",
    maxHeight: "160px",
    overflow: "auto",
  },
  // A row's picture, then its name and address.
  rowMain: {
    width: "100%",
    minWidth: 0,
    display: "flex",
    alignItems: "center",
    gap: "12px",
  },
  pictureSlot: {
    flexShrink: 0,
    width: "96px",
    height: "54px",
    display: "flex",
    alignItems: "center",
    justifyContent: "center",
  },
  picture: {
    display: "flex",
    alignItems: "center",
    justifyContent: "center",
    overflow: "hidden",
    borderRadius: tokens.borderRadiusSmall,
    backgroundColor: tokens.colorNeutralBackground3,
    outline: `1px solid ${tokens.colorNeutralStroke2}`,
  },
  pictureImage: {
    width: "100%",
    height: "100%",
    objectFit: "cover",
  },
  pictureIcon: {
    fontSize: "24px",
    color: tokens.colorNeutralForeground3,
  },
  nameLine: {
    display: "flex",
    alignItems: "center",
    gap: "4px",
    minWidth: 0,
  },
  healthMark: {
    flexShrink: 0,
    display: "inline-flex",
    fontSize: "16px",
    color: tokens.colorStatusWarningForeground1,
  },
  websiteSites: {
    display: "flex",
    flexDirection: "column",
    gap: "4px",
    maxHeight: "220px",
    overflow: "auto",
  },
  websiteSite: {
    display: "grid",
    gridTemplateColumns: "minmax(0, 1fr) auto auto",
    alignItems: "center",
    columnGap: "12px",
    padding: "4px 8px",
    borderRadius: "4px",
    ":hover": {
      backgroundColor: tokens.colorSubtleBackgroundHover,
    },
  },
  websiteSiteName: {
    display: "flex",
    flexDirection: "column",
    minWidth: 0,
  },
  websiteSiteSize: {
    color: tokens.colorNeutralForeground3,
    fontVariantNumeric: "tabular-nums",
  },
  dialogText: {
    color: tokens.colorNeutralForeground2,
  },
});
