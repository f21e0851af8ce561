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
    },
  },
};

// Only the exact browser tag "zh-CN" picks Chinese; "zh-cn", "zh" or
// "zh-TW" keep the page in English.
export function chooseLanguage(browserLanguage) {
  return browserLanguage === "zh-CN" ? languages.zh_cn : languages.en;
}

