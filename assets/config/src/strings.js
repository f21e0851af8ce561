// Every visible text of the page, one table per language with the same keys.
export const languages = {
  en: {
    name: "English",
    code: "en",
    strings: {
      title: "Velune Configuration",
      add_custom_screen_saver: "Add custom screen saver",
      uri_placeholder: "Enter URL or choose local file...",
      choose_file: "Choose local file...",
      cancel: "Cancel",
      save: "Save and close",
      add: "Add",
      remove: "Remove",
      tab_sources: "Screen savers",
      tab_rotation: "Rotation",
      rotation_enabled: "Show several pages in turn",
      order: "Order",
      order_listed: "As listed",
      order_shuffled: "Shuffled",
      monitors: "Monitors",
      monitors_same: "Same page on each",
      monitors_each: "A different page on each",
      page_to_add: "Page to add",
      add_page: "Add to rotation",
      page: "Page",
      seconds: "Seconds",
      stays: "Stays",
      zoom: "Zoom %",
      move_up: "Move up",
      move_down: "Move down",
      no_pages: "No pages yet: add them from the list above.",
    },
  },
  zh_cn: {
    name: "简体中文",
    code: "zh-cn",
    strings: {
      title: "Velune 设置",
      add_custom_screen_saver: "添加自定义屏保",
      uri_placeholder: "输入 URL 或选择本地文件...",
      choose_file: "选择本地文件...",
      cancel: "取消",
      save: "保存并关闭",
      add: "添加",
      remove: "移除",
      tab_sources: "屏保",
      tab_rotation: "轮播",
      rotation_enabled: "轮流显示多个页面",
      order: "顺序",
      order_listed: "按列表顺序",
      order_shuffled: "随机",
      monitors: "显示器",
      monitors_same: "每台显示相同页面",
      monitors_each: "每台显示不同页面",
      page_to_add: "要添加的页面",
      add_page: "加入轮播",
      page: "页面",
      seconds: "秒数",
      stays: "常驻",
      zoom: "缩放 %",
      move_up: "上移",
      move_down: "下移",
      no_pages: "尚无页面：请从上方列表添加。",
    },
  },
};

// Only the exact browser tag "zh-CN" picks Chinese; "zh-cn", "zh" or
// "zh-TW" keep the page in English.
export function chooseLanguage(browserLanguage) {
  return browserLanguage === "zh-CN" ? languages.zh_cn : languages.en;
}

