#!/usr/bin/env python3
"""The unity-name check fails on file-local names that reach another file of
the same unit, on small programs made for each case, and passes them once
the names differ."""
import os
import subprocess
import sys
import tempfile
import unittest

from script_check_case import ScriptCheckCase

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib", "check-unity-names")


def run_check(files):
    """Writes {name: text} into a fresh folder and checks them as one program."""
    with tempfile.TemporaryDirectory() as root:
        paths = []
        for name, text in files.items():
            path = os.path.join(root, name)
            with open(path, "w", encoding="utf-8") as out:
                out.write(text)
            paths.append(path)
        done = subprocess.run([sys.executable, CHECK, "--files", root, *paths], capture_output=True, text=True)
        return done.returncode, done.stdout


HELPER_A = """namespace orvicel {
namespace {

std::vector<std::byte> bytesOf(std::string_view text) {
  return {};
}

}  // namespace
}  // namespace orvicel
"""


class CheckUnityNamesTest(ScriptCheckCase):
    run_check = staticmethod(run_check)

    def test_a_helper_another_file_overloads_fails(self):
        other = HELPER_A.replace("std::string_view text", "std::u16string_view text")
        self.assert_fails({"a_test.cpp": HELPER_A, "b_test.cpp": other + "TEST(B, C) { bytesOf(u\"x\"); }\n"},
                          "a_test.cpp defines the function 'bytesOf'", "b_test.cpp")
        self.assert_passes({"a_test.cpp": HELPER_A,
                            "b_test.cpp": other.replace("bytesOf", "utf16BytesOf") + "TEST(B, C) { utf16BytesOf(u\"x\"); }\n"})

    def test_a_call_of_a_product_function_of_the_same_name_fails(self):
        self.assert_fails({"a_test.cpp": HELPER_A, "b_test.cpp": "TEST(B, C) { auto b = bytesOf(\"x\"); }\n"},
                          "'bytesOf'")

    def test_member_calls_qualified_calls_comments_and_texts_pass(self):
        self.assert_passes({
            "a_test.cpp": HELPER_A,
            "b_test.cpp": "// bytesOf(x) would do\nTEST(B, C) { s.bytesOf(1); p->bytesOf(2); ns::bytesOf(3); "
                          "EXPECT_EQ(\"bytesOf(\", t); }\n",
        })

    def test_variables_and_members_of_the_same_name_pass(self):
        self.assert_passes({
            "a_test.cpp": HELPER_A,
            "b_test.cpp": "struct Disk {\n  Bytes bytesOf(int n) const;\n};\n"
                          "TEST(B, C) { std::vector<std::byte> bytesOf(4); Disk d; }\n",
        })
        self.assert_fails({"a_test.cpp": HELPER_A, "b_test.cpp": "Bytes f() {\n  return bytesOf(\"x\");\n}\n"},
                          "'bytesOf'")

    def test_functions_declared_for_every_file_pass(self):
        shared = "namespace orvicel {\n\nstd::vector<std::byte> bytesOf(std::string_view text) {\n  return {};\n}\n\n}\n"
        self.assert_passes({"support.cpp": shared, "b_test.cpp": "TEST(B, C) { bytesOf(\"x\"); }\n"})

    def test_a_comparison_with_a_name_is_no_call_but_a_template_call_is(self):
        helper = "namespace {\nint found(int x) {\n  return x;\n}\n}\n"
        self.assert_passes({"a.cpp": helper, "b.cpp": "void b() {\n  while (misses < 2 && found < limit) {}\n}\n"})
        self.assert_fails({"a.cpp": helper, "b.cpp": "void b() {\n  int n = found<int>(2);\n}\n"}, "'found'")

    def test_slashes_and_quotes_in_literals_hide_no_code(self):
        rows = "namespace {\nconst Row rows[] = {{\"http://www.\", '\"'}};\n"
        helper = "int helper(int x) {\n  return x;\n}\n"
        self.assert_fails({"a.cpp": rows + helper + "}\n", "b.cpp": "void b() { helper(1); }\n"}, "'helper'")
        raw = "const char* raw = R\"(//\")\";\n}\n"
        self.assert_passes({"a.cpp": rows + raw + helper, "b.cpp": "void b() { helper(1); }\n"})

    def test_a_static_function_is_the_file_s_own(self):
        self.assert_fails({"a_test.cpp": "static int unit(int x) {\n  return x;\n}\n",
                           "b_test.cpp": "TEST(B, C) { unit(2); }\n"}, "'unit'")

    def test_a_macro_another_file_names_fails_unless_undone(self):
        macro = "#define EXPECT_ROW(x) EXPECT_TRUE(x)\nTEST(A, B) { EXPECT_ROW(1); }\n"
        user = "TEST(B, C) { EXPECT_ROW(2); }\n"
        self.assert_fails({"a_test.cpp": macro, "b_test.cpp": user}, "macro 'EXPECT_ROW'")
        own = "#define EXPECT_ROW(x) EXPECT_FALSE(x)\n" + user + "#undef EXPECT_ROW\n"
        self.assert_fails({"a_test.cpp": macro, "b_test.cpp": own}, "macro 'EXPECT_ROW'")
        self.assert_passes({"a_test.cpp": macro + "#undef EXPECT_ROW\n", "b_test.cpp": own})

    def test_declarations_and_variables_initialised_by_calls_are_not_definitions(self):
        self.assert_passes({
            "a_test.cpp": "namespace {\nint helper(int);\nconst int answer = compute(4);\n}\n",
            "b_test.cpp": "TEST(B, C) { helper(1); compute(2); }\n",
        })

    def test_a_using_directive_at_namespace_scope_fails_unless_every_file_has_it(self):
        directive = "namespace orvicel {\nusing namespace exfat;\nint a() { return entrySize(); }\n}\n"
        other = "namespace orvicel {\nint b() { return entrySize(); }\n}\n"
        self.assert_fails({"a.cpp": directive, "b.cpp": other}, "a.cpp has 'using namespace exfat;'", "b.cpp")
        self.assert_passes({"a.cpp": directive, "b.cpp": directive.replace("a()", "b()")})

    def test_using_directives_in_functions_and_of_literals_pass(self):
        self.assert_passes({
            "a.cpp": "using namespace std::string_view_literals;\n"
                     "int a() {\n  using namespace exfat;\n  return entrySize();\n}\n",
            "b.cpp": "int b() { return 2; }\n",
        })


if __name__ == "__main__":
    unittest.main()
