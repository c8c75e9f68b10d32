// Keeps a library non-empty while its folders are still filling in.
namespace unveil { void placeholder_unit() {} }
