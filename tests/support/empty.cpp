// Keeps the support library non-empty.
namespace yz_test_support_anchor {
int anchor = 0;
}
