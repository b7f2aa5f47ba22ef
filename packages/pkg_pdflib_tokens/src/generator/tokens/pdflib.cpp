/*
 * Defines the Pdflib token and its two doValidate overloads, which pass the token and its children
 * to TokenValidation and return the token itself for chaining.
 */
#include <pkg_pdflib_tokens/pdflib.h>
#include <pkg_pdflib_tokens/token_validation.h>

namespace tokens {

QV_TOKEN_DEFINE(Pdflib, QV_PDFLIB_FIELDS, token_sets::kPdflib)

Pdflib& Pdflib::doValidate() {
    TokenValidation::validate(*this, children());
    return *this;
}

const Pdflib& Pdflib::doValidate() const {
    TokenValidation::validate(*this, children());
    return *this;
}

}  // namespace tokens
