// Variable names that hold credentials ("api_key", "access_token", "client_secret", "auth_header", ...).
const SECRET_NAME = /key|token|secret|password|auth/i;

/** Whether a template variable's value belongs in the keychain rather than in local storage. */
export function isSecretVariable(name: string): boolean {
  return SECRET_NAME.test(name);
}
