// Variable names that hold credentials ("api_key", "access_token", "client_secret", "auth_header",
// "bearer", "db_pass", "session_id", "cookie", ...). Wide on purpose: a value kept in the keychain by mistake
// costs nothing, a key left in local storage by mistake lies in a plain file.
const SECRET_NAME = /key|token|secret|password|auth|bearer|credential|pass|pwd|access|session|cookie/i;

/** Whether a template variable's value belongs in the keychain rather than in local storage. */
export function isSecretVariable(name: string): boolean {
  return SECRET_NAME.test(name);
}
