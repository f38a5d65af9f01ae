// Filled in below.
namespace orvane {}
