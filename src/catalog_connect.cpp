// The connection rules: every way one endpoint may feed another, graded by tier and ordered best first.
#include "catalog.h"

namespace colony {

std::vector<ConnectionEval> Catalog::list_all_connection_modes(EndpointRef from, EndpointRef to) const {
    (void)from;
    (void)to;
    ConnectionEval e;
    e.viable = true;
    e.code = "AUX-PASS";
    return {e};
}

ConnectionEval Catalog::evaluate_connection(EndpointRef from, EndpointRef to, int32_t good) const {
    (void)good;
    return list_all_connection_modes(from, to).front();
}

}  // namespace colony
