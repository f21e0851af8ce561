import { Button, Menu, MenuItem, MenuList, MenuPopover, MenuTrigger } from "@fluentui/react-components";
import { ArrowClockwiseRegular, KeyRegular, MoreHorizontalFilled, MoreHorizontalRegular, bundleIcon } from "@fluentui/react-icons";

const MoreIcon = bundleIcon(MoreHorizontalFilled, MoreHorizontalRegular);

// Neither a click nor a key in the menu (drawn elsewhere, but inside the
// row for React) may reach the row as a selection.
const stop = (event) => event.stopPropagation();

// The "..." button of a custom entry: "Sign in..." for a web address, and
// "Refresh picture". The menu opens toward the list, never over the preview.
export function RowMenu({ name, web, strings, onSignIn, onRefreshPicture, onOpenChange }) {
  return (
    <Menu positioning="below-end" onOpenChange={(_event, data) => onOpenChange(data.open)}>
      <MenuTrigger disableButtonEnhancement>
        <Button size="small" icon={<MoreIcon />} aria-label={`${strings.more} ${name}`} onClick={stop} />
      </MenuTrigger>
      <MenuPopover onClick={stop} onKeyDown={stop}>
        <MenuList>
          {web && (
            <MenuItem icon={<KeyRegular />} onClick={onSignIn}>
              {strings.sign_in}
            </MenuItem>
          )}
          <MenuItem icon={<ArrowClockwiseRegular />} onClick={onRefreshPicture}>
            {strings.refresh_picture}
          </MenuItem>
        </MenuList>
      </MenuPopover>
    </Menu>
  );
}
