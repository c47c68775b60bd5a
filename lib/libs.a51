;
; Run-time library for programs whose stack frames lie on the internal
; stack.  The shared routines are in libcore.a51, which must sit beside
; this file.
;
	$INCLUDE(libcore.a51)

; Loads the arguments of an arithmetic routine, which lie on the internal
; stack below the routine's return address and this call's own:
;	SP-7 SP-6	right operand, low and high byte  -> R4, R5
;	SP-5 SP-4	left operand, low and high byte   -> R2, R3
RTL_ARGS:
	MOV	A,_SP
	ADD	A,#0F9H
	MOV	R0,A
	MOV	A,@R0
	MOV	R4,A
	INC	R0
	MOV	A,@R0
	MOV	R5,A
	INC	R0
	MOV	A,@R0
	MOV	R2,A
	INC	R0
	MOV	A,@R0
	MOV	R3,A
	RET
