import { Component, type ReactNode } from "react";

import { captureError } from "@/core/errorReporter";

interface ErrorBoundaryProps {
  fallback: ReactNode;
  children: ReactNode;
  /** When given, a change of this value after a failure renders the content again (a new route, say). */
  resetKey?: unknown;
}

interface ErrorBoundaryState {
  failed: boolean;
  /** The reset key the failure happened under. */
  failedAt: unknown;
}

/**
 * Replaces its content with the fallback once something below fails to render, and reports the failure. It
 * stays so until the page loads again or the reset key changes. Written here rather than taken from the
 * reporting SDK, which would otherwise have to load with every window.
 */
export class ErrorBoundary extends Component<ErrorBoundaryProps, ErrorBoundaryState> {
  override state: ErrorBoundaryState = { failed: false, failedAt: undefined };

  static getDerivedStateFromError(): Partial<ErrorBoundaryState> {
    return { failed: true };
  }

  static getDerivedStateFromProps(
    props: ErrorBoundaryProps,
    state: ErrorBoundaryState,
  ): Partial<ErrorBoundaryState> | null {
    if (!state.failed) return { failedAt: props.resetKey };
    if (!Object.is(state.failedAt, props.resetKey)) return { failed: false, failedAt: props.resetKey };
    return null;
  }

  // React itself logs the failure with its component stack.
  override componentDidCatch(error: Error): void {
    captureError(error);
  }

  override render(): ReactNode {
    return this.state.failed ? this.props.fallback : this.props.children;
  }
}
