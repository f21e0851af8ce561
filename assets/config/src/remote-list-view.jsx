import { MessageBar, MessageBarBody, MessageBarTitle, Text } from "@fluentui/react-components";
import { CloudArrowDownRegular } from "@fluentui/react-icons";
import { useStyles } from "./styles.js";

// The rotation list from a server, when the organisation names one: its
// address, when it was last checked and last changed (in the page's
// language), the last error, and the pages of the list kept from it, all
// read-only. The screens show that list in place of the rotation below.
export function RemoteListView({ remote, sources, strings, language }) {
  const styles = useStyles();
  if (!remote) return null;
  const when = (seconds) =>
    seconds > 0
      ? new Intl.DateTimeFormat(language, { dateStyle: "medium", timeStyle: "short" }).format(new Date(seconds * 1000))
      : strings.remote_never;
  const pages = remote.list?.pages ?? [];
  const nameOf = (uri) => sources.find((source) => source.uri === uri)?.name ?? uri;
  return (
    <MessageBar intent="info" layout="multiline" icon={<CloudArrowDownRegular />} className={styles.remoteList}>
      <MessageBarBody>
        <MessageBarTitle>{strings.remote_title}</MessageBarTitle>
        <dl className={styles.remoteFacts}>
          <dt>{strings.remote_address}</dt>
          <dd className={styles.remoteAddress}>{remote.url}</dd>
          <dt>{strings.remote_last_check}</dt>
          <dd>{when(remote.last_check)}</dd>
          <dt>{strings.remote_last_change}</dt>
          <dd>{when(remote.last_change)}</dd>
          {remote.last_error !== "" && (
            <>
              <dt>{strings.remote_last_error}</dt>
              <dd>{remote.last_error}</dd>
            </>
          )}
        </dl>
        {pages.length === 0 ? (
          <Text>{strings.remote_no_list}</Text>
        ) : (
          <ul aria-label={strings.remote_pages} className={styles.remotePages}>
            {pages.map((page, index) => (
              <li key={`${index}:${page.uri}`}>
                {nameOf(page.uri)}
                {" — "}
                {page.seconds === 0 ? strings.stays : `${page.seconds} s`}
              </li>
            ))}
          </ul>
        )}
      </MessageBarBody>
    </MessageBar>
  );
}
