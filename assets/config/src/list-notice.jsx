import { Button, MessageBar, MessageBarActions, MessageBarBody } from "@fluentui/react-components";
import { DismissRegular } from "@fluentui/react-icons";

// One line over the list on what an import or an export did; `notice` is
// { intent, text, hint } or null.
export function ListNotice({ notice, strings, onDismiss }) {
  if (!notice) return null;
  return (
    <MessageBar intent={notice.intent} layout="multiline" data-list-notice="">
      <MessageBarBody>
        {notice.text}
        {notice.hint ? ` ${notice.hint}` : ""}
      </MessageBarBody>
      <MessageBarActions
        containerAction={
          <Button appearance="transparent" size="small" icon={<DismissRegular />} aria-label={strings.dismiss} onClick={onDismiss} />
        }
      />
    </MessageBar>
  );
}
