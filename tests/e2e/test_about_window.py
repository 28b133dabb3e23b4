"""HelpItem opens AboutWindow modal to MainWindow, in the saved colour - 10, with the about text."""
import unittest

from lumora_gui import GuiTestCase, colour_of, screen_pixel, screen_size, wait_until

FEATURES = [
    "*美化界面布局",
    "*更新了新的下载链接获取API",
    "*支持导入批量链接任务",
    "*支持单页 多页 悦单 艺人批量解析",
    "*支持导出下载列表 适用于导入到IDM",
    "*去除了下载功能 通过复制地址 使用第三方软件下载",
]

# A point of the about window's plain background, left of its text box.
ABOUT_BACKGROUND = (3, 100)


class AboutWindowTest(GuiTestCase):

    def test_help_opens_the_about_text_modal_and_alt_f4_closes_it(self):
        lumora = self.session()
        lumora.open_options_menu()
        lumora.pick_menu_item(4)
        rect, text = wait_until(lumora.about, what="about window")

        width, height = screen_size()
        left, top = (width - 345) // 2, (height - 194) // 2
        self.assertEqual(rect, (left, top, left + 345, top + 194))
        lines = text.split("\n")
        self.assertIn("Lumora", lines[0])
        self.assertIn("V2.0", lines[0])
        self.assertEqual(lines[1], "")
        self.assertEqual(lines[2:8], FEATURES)
        self.assertEqual(lines[8:11], ["", "", "BUG反馈："])
        self.assertFalse(lumora.window_rect()[1], "MainWindow takes no input while the about window is open")
        lumora.screenshot("open")

        lumora.key("alt+F4")
        wait_until(lambda: lumora.about() is None, what="about window closed")
        self.assertTrue(lumora.window_rect()[1])
        self.assertTrue(lumora.alive())

    def test_about_colour_is_the_saved_colour_less_ten(self):
        for saved in (None, 8854111):
            with self.subTest(saved=saved):
                config = None if saved is None else f"[set]\r\ncolor={saved}\r\n"
                lumora = self.session(config=config, name=f"about-colour-{saved or 'default'}")
                lumora.open_options_menu()
                lumora.pick_menu_item(4)
                rect, _ = wait_until(lumora.about, what="about window")
                pixel = screen_pixel(rect[0] + ABOUT_BACKGROUND[0], rect[1] + ABOUT_BACKGROUND[1])
                self.assertEqual(pixel, colour_of((saved or 14662942) - 10))
                lumora.stop()


if __name__ == "__main__":
    unittest.main()
